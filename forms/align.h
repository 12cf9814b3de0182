#pragma once

class QWidget;

namespace zt {

// Which sides of its parent a control keeps its distance to when the parent is resized.
enum TAnchor : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

// A control that takes a whole side of its parent's free area, or all that is left of it.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// The VCL's placing of a parent's children, for a form or a panel alike. Aligned children
// take the parent's contents area in the order top, bottom, left, right, client (each kind
// in the order it was aligned), skipping hidden ones; anchored children follow the
// parent's size from the geometry they had when they were anchored. Both are applied
// whenever the parent is resized or an aligned child is shown or hidden, also before the
// window is first shown, so that setters that change sizes see the result at once.
void SetAlign(QWidget* control, TAlign align);
// Anchors the control with its current geometry, relative to its parent's current size.
// When both sides of an axis are anchored the control stretches; when one side is, it keeps
// its distance to that side; when neither is, it keeps its centre in proportion.
void SetAnchors(QWidget* control, unsigned anchors);
// Places the aligned and anchored children of the parent for its size now.
void AlignControls(QWidget* parent);

}  // namespace zt
