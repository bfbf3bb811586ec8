#pragma once
// The painters RenderSprite dispatches to, one family per source file. Each draws one sprite
// onto a canvas already sized to the sprite's aspect. Internal to the art module.

#include "art/canvas.h"

namespace art::draw {

// Tiles (tiles.cpp).
void PaintTileBody(Canvas& c, int design);
void PaintTileBack(Canvas& c, int design);
void PaintFace(Canvas& c, int design, int pip);
void PaintTileShadow(Canvas& c);
void PaintHighlightGlow(Canvas& c);
void PaintDividerLine(Canvas& c);
// Pip centres of a face with pip pips (0..6), in the unit square, pip radius in *radius.
int PipLayout(int pip, Vec* centres, float* radius);

// Scenery (scenery.cpp).
void PaintBackground(Canvas& c, int idx);
void PaintVignette(Canvas& c);
void PaintModeTitle(Canvas& c, int mode, bool lettered = true);

// Widgets and icons (widgets.cpp); id is one of the single sprites of the catalogue.
void PaintWidget(Canvas& c, int id);

}  // namespace art::draw
