#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <string>

#include "platform/exception.h"

class QPainter;

namespace zt {

ZT_DECLARE_EXCEPTION(EKeyBtnParameters, Exception);

struct TParamRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TParamRect&) const = default;
};
struct TParamPoint {
  int32_t X = 0, Y = 0;
  bool operator==(const TParamPoint&) const = default;
};
struct TKeyCapFont {
  std::string Name;
  int32_t Size = 0;
  bool operator==(const TKeyCapFont&) const = default;
};

// How a key-cap image is sliced, where the texts go and how far keys overlap. The zero record
// is that of the classic keys. BorderUp's Left and Right are the frame edges copied
// unstretched; its Top and Bottom, and BorderDown, are carried but not drawn with.
struct TKeyBtnParameters {
  TParamRect BorderUp;
  TParamRect BorderDown;
  std::array<TParamPoint, 2> TextPos;   // [0] key up, [1] key down: caption's top-left
  std::array<TParamPoint, 2> GlyphPos;  // where the data text or image ends, bottom-right
  TParamPoint Overlap;                  // X: between keys of a row, Y: between rows
  TKeyCapFont CapFont;
  bool operator==(const TKeyBtnParameters&) const = default;
};

std::string KeyBtnParametersToString(const TKeyBtnParameters& params);
// Raises EKeyBtnParameters "Invalid parameters string." for a keyword it does not know.
TKeyBtnParameters StringToKeyBtnParameters(const std::string& text);
bool SameRect(const TParamRect& a, const TParamRect& b);

// A built-in key-cap style.
struct TKeyBitmapDetails {
  const char* Name;
  const char* BitmapResourceName;
  const char* Parameters;
};
// The built-in styles; the style index -1 is "Standard", the classic keys without an image.
extern const std::array<TKeyBitmapDetails, 1> KeyBitmaps;

// The key-cap image chosen for an export: a null Bitmap is none.
struct TKeyBitmapInfo {
  QImage Bitmap;
  std::string Parameters;
};

// A key-cap image of the program's resources by its name ("KEYCAPSMOOTH"); null when there
// is no such resource.
QImage LoadKeyBitmapResource(const std::string& resourceName);

// The frame numbers of a key-cap image: six frames side by side, each width div 6 wide.
enum : int {
  kFrameNormalUp,
  kFrameNormalDown,
  kFrameControlUp,
  kFrameControlDown,
  kFrameSelectedUp,
  kFrameSelectedDown
};

// Paints frame `frame` of `bitmap` at (0, 0), `width` wide: the edges of BorderUp copied as
// they are and the middle stretched, or the whole frame stretched to width x height when
// BorderUp is empty. Plain copies: no smoothing.
void DrawKeyBitmap(QPainter& canvas, const TKeyBtnParameters& params, int width, int height,
                   int frame, const QImage& bitmap);

}  // namespace zt
