#include "platform/classes.h"
#include "shell/forms/frm_main.h"

// The Languages page; its grid comes with the underlying-layout dialog.
namespace zt {

void TfrmMain::CreateLanguagesPage() {}
void TfrmMain::InitLanguagesGrid() {}
void TfrmMain::RefreshLanguages() {}
void TfrmMain::LoadActiveLanguages(TStringList& list) {
  list.Clear();
}
void TfrmMain::FillLanguageRow(int, uint32_t, const TStringList&) {}
void TfrmMain::FillKeyboardCombo() {}
bool TfrmMain::SaveLanguages() {
  return true;
}
void TfrmMain::gridLangSelectCell(QObject*, int, int, bool&) {}
void TfrmMain::gridLangGetEditText(QObject*, int, int, std::string&) {}
void TfrmMain::gridLangSetEditText(QObject*, int, int, const std::string&) {}
void TfrmMain::gridLangEditCell(QObject*, int, int, bool&) {}
void TfrmMain::gridLangGetCellState(QObject*, int, int, int&) {}
void TfrmMain::gridLangDrawCell(QObject*, int, int, const QRect&, QPainter&) {}
void TfrmMain::gridLangClick(QObject*) {}
void TfrmMain::cbZentypKeyboardsDrawItem(QObject*, int, const QRect&, bool, QPainter&) {}
void TfrmMain::cmdControlPanelLanguagesClick() {}
void TfrmMain::cmdUnderlyingKeyboardClick() {}

}  // namespace zt
