#pragma once

#include <vector>

#include "forms/panel.h"

namespace zt {

// One page of a wizard. The pages lie on top of each other and the form shows one at a time;
// each names the page that follows it, and knows the pages that name it, so that a page that
// goes takes the links to it along.
class TPanelOverlapped : public TPanel {
 public:
  TPanelOverlapped(QWidget* parent, const char* name);
  ~TPanelOverlapped() override;

  TPanelOverlapped* NextPage() const { return nextPage_; }
  // Moves this page from the old next page's back-list to the new one's.
  void SetNextPage(TPanelOverlapped* page);
  // The pages whose NextPage is this one, in the order they were linked.
  const std::vector<TPanelOverlapped*>& PrevPages() const { return prevPages_; }

 private:
  TPanelOverlapped* nextPage_ = nullptr;
  std::vector<TPanelOverlapped*> prevPages_;
};

}  // namespace zt
