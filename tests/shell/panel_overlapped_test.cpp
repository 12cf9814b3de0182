// The wizard page's links: each page knows the pages that lead to it, and a page that goes
// takes the links to it along.
#include <gtest/gtest.h>

#include <QWidget>

#include "shell/forms/panel_overlapped.h"

namespace zt {
namespace {

using Pages = std::vector<TPanelOverlapped*>;

TEST(PanelOverlapped, NextPageKeepsTheBackListsAndADestroyedPageLeavesNoLink) {
  QWidget parent;
  auto* a = new TPanelOverlapped(&parent, "a");
  auto* b = new TPanelOverlapped(&parent, "b");
  auto* c = new TPanelOverlapped(&parent, "c");
  a->SetNextPage(b);
  c->SetNextPage(b);
  EXPECT_EQ(b->PrevPages(), (Pages{a, c}));
  // Moving a link takes the page off the old next page's list.
  a->SetNextPage(c);
  EXPECT_EQ(b->PrevPages(), (Pages{c}));
  EXPECT_EQ(c->PrevPages(), (Pages{a}));
  b->SetNextPage(a);
  // c leads to b and is led to by a: both links go with it.
  delete c;
  EXPECT_EQ(a->NextPage(), nullptr);
  EXPECT_TRUE(b->PrevPages().empty());
  EXPECT_EQ(a->PrevPages(), (Pages{b}));
  delete a;
  EXPECT_EQ(b->NextPage(), nullptr);
}

}  // namespace
}  // namespace zt
