#include "shell/forms/panel_overlapped.h"

#include <algorithm>

namespace zt {

TPanelOverlapped::TPanelOverlapped(QWidget* parent, const char* name) : TPanel(parent, name) {}

TPanelOverlapped::~TPanelOverlapped() {
  // The pages that lead to this one lose their link directly: going through their setter
  // would edit the list being walked.
  for (TPanelOverlapped* page : prevPages_)
    if (page->nextPage_ == this) page->nextPage_ = nullptr;
  prevPages_.clear();
  SetNextPage(nullptr);
}

void TPanelOverlapped::SetNextPage(TPanelOverlapped* page) {
  if (nextPage_) {
    auto& back = nextPage_->prevPages_;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
  }
  nextPage_ = page;
  if (nextPage_) nextPage_->prevPages_.push_back(this);
}

}  // namespace zt
