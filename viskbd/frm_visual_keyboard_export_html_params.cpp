#include "viskbd/frm_visual_keyboard_export_html_params.h"

#include <QPainter>
#include <QPushButton>

#include "forms/owner_draw_combo_box.h"
#include "forms/standard_controls.h"
#include "platform/prompter.h"

namespace zt {
namespace {

constexpr int kPreviewSize = 42;
constexpr int kStandardKeySize = 30;

// The preview of the classic keys: a plain raised key face.
QImage StandardPreview() {
  QImage image(kPreviewSize, kPreviewSize, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  // Centres the key: o is (42 - 30) / 2 = 6 and e is 6 + 30 - 1 = 35, so the face covers pixels 6
  // to 35 both ways.
  int o = (kPreviewSize - kStandardKeySize) / 2, e = o + kStandardKeySize - 1;
  p.fillRect(o, o, kStandardKeySize, kStandardKeySize, QColor(0xD4, 0xD0, 0xC8));
  p.setPen(Qt::white);
  p.drawLine(o, e, o, o);
  p.drawLine(o, o, e, o);
  // drawLine includes both end points, so the shadow starts one pixel in, at 7, and leaves the
  // highlight its ends at (6, 35) and (35, 6).
  p.setPen(QColor(0x80, 0x80, 0x80));
  p.drawLine(o + 1, e, e, e);
  p.drawLine(e, e, e, o + 1);
  return image;
}

// The preview of a key-cap style: its normal key, up, centred; nothing drawn around it.
QImage StylePreview(const QImage& keyCaps) {
  QImage image(kPreviewSize, kPreviewSize, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  // A style whose image is null still yields a blank preview, which keeps the later previews at
  // the index of their item.
  if (keyCaps.isNull()) return image;
  QImage frame = keyCaps.copy(0, 0, keyCaps.width() / 6, keyCaps.height());
  QPainter p(&image);
  // A frame larger than the preview gets a negative offset and is cropped on both sides: one 50
  // pixels wide starts at -4.
  p.drawImage((kPreviewSize - frame.width()) / 2, (kPreviewSize - frame.height()) / 2, frame);
  return image;
}

}  // namespace

TfrmVisualKeyboardExportHTMLParams::TfrmVisualKeyboardExportHTMLParams(QWidget* owner)
    : TForm(owner) {
  setObjectName("frmVisualKeyboardExportHTMLParams");
  SetCaption("Output HTML Parameters");
  SetBorderStyle(bsDialog);
  SetClientSize(337, 97);
  SetPosition(poScreenCenter);

  cmdOK = NewButton("cmdOK", "OK", 256, 8, 73, 25);
  SetDefaultButton(cmdOK);
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOKClick(); });
  cmdCancel = NewButton("cmdCancel", "Cancel", 256, 40, 73, 25, mrCancel);

  GroupBox1 = new TGroupBox(this, "GroupBox1", "Key Image");
  GroupBox1->setGeometry(8, 8, 241, 81);
  cbKeyImage = new TOwnerDrawComboBox(GroupBox1, "cbKeyImage");
  cbKeyImage->SetItemHeight(48);
  cbKeyImage->setGeometry(8, 21, 145, 48 + 6);
  cbKeyImage->OnClick = [this] { cbKeyImageClick(); };
  cbKeyImage->OnDrawItem = [this](QPainter& canvas, int index, const QRect& rect) {
    cbKeyImageDrawItem(canvas, index, rect);
  };
  cmdCustomKeyImage = new QPushButton("&Change...", GroupBox1);
  cmdCustomKeyImage->setObjectName("cmdCustomKeyImage");
  cmdCustomKeyImage->setGeometry(160, 20, 69, 21);
  connect(cmdCustomKeyImage, &QPushButton::clicked, this, [this] { cmdCustomKeyImageClick(); });
  SetActiveControl(cbKeyImage);

  FormCreate();
}

void TfrmVisualKeyboardExportHTMLParams::FormCreate() {
  FAllowCustom = false;
  cmdCustomKeyImage->setVisible(false);
  FillKeyImages();
  cbKeyImage->SetItemIndex(0);
  cbKeyImageClick();
  FCustomBitmap = QImage();
}

void TfrmVisualKeyboardExportHTMLParams::FillKeyImages() {
  cbKeyImage->Clear();
  cbKeyImage->Add("Standard");
  // The previews keep the places they were first given: item i shows image i.
  if (imglistKeys.empty()) imglistKeys.push_back(StandardPreview());
  for (size_t row = 0; row < KeyBitmaps.size(); ++row) {
    cbKeyImage->Add(KeyBitmaps[row].Name);
    // Row r belongs to item r + 1, so its preview exists once the vector holds r + 2 images. A
    // later refill finds them there and loads nothing again.
    if (imglistKeys.size() < row + 2)
      imglistKeys.push_back(
          StylePreview(LoadKeyBitmapResource(KeyBitmaps[row].BitmapResourceName)));
  }
  if (FAllowCustom) cbKeyImage->Add("Custom");
}

bool TfrmVisualKeyboardExportHTMLParams::CustomSelected() const {
  // The last item is Custom only while FAllowCustom is set; otherwise it is an ordinary style, so
  // the flag has to be tested too.
  return FAllowCustom && cbKeyImage->ItemIndex() == cbKeyImage->Count() - 1;
}

void TfrmVisualKeyboardExportHTMLParams::cbKeyImageClick() {
  cmdCustomKeyImage->setEnabled(CustomSelected());
}

void TfrmVisualKeyboardExportHTMLParams::cbKeyImageDrawItem(QPainter& canvas, int index,
                                                            const QRect& rect) {
  canvas.fillRect(rect, canvas.brush());
  int textHeight = canvas.fontMetrics().height();
  canvas.drawText(QRect(rect.left() + 2, (rect.top() + rect.bottom() - textHeight) / 2,
                        rect.width() - 2, textHeight),
                  Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, cbKeyImage->itemText(index));
  bool custom = FAllowCustom && index == cbKeyImage->Count() - 1;
  // The sign is tested before the cast, since -1 would turn into a huge unsigned index.
  if (!custom && index >= 0 && static_cast<size_t>(index) < imglistKeys.size()) {
    // The preview is transparent around its key, so the item's own colour shows there.
    canvas.drawImage(rect.right() - kPreviewSize - 2,
                     (rect.top() + rect.bottom() - kPreviewSize) / 2,
                     imglistKeys[static_cast<size_t>(index)]);
  } else if (custom && !FCustomBitmap.isNull()) {
    int frameWidth = FCustomBitmap.width() / 6;
    canvas.drawImage(rect.right() - frameWidth - 2,
                     (rect.top() + rect.bottom() - FCustomBitmap.height()) / 2, FCustomBitmap, 0, 0,
                     frameWidth, FCustomBitmap.height());
  }
}

void TfrmVisualKeyboardExportHTMLParams::cmdOKClick() {
  // Custom without a bitmap leaves the dialog open, so mrOk is not returned for a choice that has
  // no image.
  if (CustomSelected() && FCustomBitmap.isNull()) {
    ShowMessage("Please specify a custom key bitmap.");
    return;
  }
  SetModalResult(mrOk);
}

void TfrmVisualKeyboardExportHTMLParams::cmdCustomKeyImageClick() {
  // No way of choosing a custom key image is offered.
}

void TfrmVisualKeyboardExportHTMLParams::SetFileName(const std::string&) {}

void TfrmVisualKeyboardExportHTMLParams::SetAllowCustom(bool value) {
  // The flag must be set before the refill, which reads it to decide whether to add Custom.
  FAllowCustom = value;
  cmdCustomKeyImage->setVisible(value);
  FillKeyImages();
  cbKeyImage->SetItemIndex(0);
  cbKeyImageClick();
}

void TfrmVisualKeyboardExportHTMLParams::GetKeyBitmapInfo(TKeyBitmapInfo& info) const {
  int index = cbKeyImage->ItemIndex();
  if (index == 0) {
    info = TKeyBitmapInfo{};
  } else if (CustomSelected()) {
    if (!FCustomBitmap.isNull()) info = TKeyBitmapInfo{FCustomBitmap.copy(), FCustomParameters};
  } else if (index > 0 && static_cast<size_t>(index) <= KeyBitmaps.size()) {
    const TKeyBitmapDetails& style = KeyBitmaps[static_cast<size_t>(index) - 1];
    // Loads the whole image again, because the previews hold a single frame.
    info = TKeyBitmapInfo{LoadKeyBitmapResource(style.BitmapResourceName), style.Parameters};
  }
}

}  // namespace zt
