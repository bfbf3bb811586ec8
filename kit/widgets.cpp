/*
 * Builds the UI widgets that screens are assembled from, each as a new child of the given parent.
 * Stretch and Node create the bare child and place it; ImageNode and TextNode add a picture or a
 * text to a Node. Button, PanelBody and Panel combine these, so a change to ImageNode reaches all
 * three.
 */
#include "kit/widgets.h"

#include "art/sprites.h"

namespace kit {

plat::Widget* Stretch(plat::Widget* parent, const std::string& name) {
    plat::Widget* w = parent->CreateChild(name);
    w->anchorMin = {0, 0};
    w->anchorMax = {1, 1};
    // With the anchors on opposite corners of the parent, a zero sizeDelta adds nothing to the
    // parent's own size.
    w->sizeDelta = {0, 0};
    return w;
}

plat::Widget* Node(plat::Widget* parent, const std::string& name, plat::Vec2 size, plat::Vec2 pos) {
    plat::Widget* w = parent->CreateChild(name);
    w->sizeDelta = size;
    w->anchoredPosition = pos;
    return w;
}

plat::Widget* ImageNode(plat::Widget* parent, const std::string& name, int sprite, plat::Vec2 size,
                        plat::Vec2 pos, plat::Color color, bool touch) {
    plat::Widget* w = Node(parent, name, size, pos);
    plat::Image* img = w->AddImage();
    img->sprite = sprite;
    img->color = color;
    img->raycastTarget = touch;
    return w;
}

plat::Text* TextNode(plat::Widget* parent, const std::string& name, plat::Vec2 size, plat::Vec2 pos,
                     float fontSize, plat::Color color, const std::string& text) {
    plat::Widget* w = Node(parent, name, size, pos);
    plat::Text* t = w->AddText();
    t->fontSize = fontSize;
    t->color = color;
    t->text = text;
    return t;
}

plat::Widget* Button(plat::Widget* parent, const std::string& name, plat::Vec2 size, plat::Vec2 pos,
                     plat::Color color, const std::string& label, int icon) {
    plat::Widget* b = ImageNode(parent, name, art::kSpriteButton, size, pos, color, true);
    if (!label.empty())
        TextNode(b, name + "_label", size, {0, 0}, size.y * 0.42f, plat::kWhite, label);
    // Icon 0 means none. The icon leaves touch at false, so the button's own image takes the tap.
    // On a button 100 high it is 60 by 60, beside a label font of 42.
    if (icon) ImageNode(b, name + "_icon", icon, {size.y * 0.6f, size.y * 0.6f}, {0, 0});
    return b;
}

plat::Widget* PanelBody(plat::Widget* parent, const std::string& name, plat::Vec2 size,
                        plat::Vec2 pos) {
    return ImageNode(parent, name, art::kSpritePanel, size, pos, kPanelBody, true);
}

plat::Widget* Panel(plat::Widget* parent, const std::string& name, const std::string& bodyName,
                    plat::Vec2 bodySize, plat::Vec2 bodyPos, plat::Image** dimOut,
                    plat::Widget** bodyOut) {
    plat::Widget* container = Stretch(parent, name);
    plat::Image* dim = container->AddImage();
    dim->sprite = art::kSpriteWhitePixel;
    // This colour has alpha 0, so the opener must raise it, as HelpPage::Open does, or the screen
    // behind stays undimmed.
    dim->color = kPanelDim;
    dim->raycastTarget = true;
    *dimOut = dim;
    *bodyOut = PanelBody(container, bodyName, bodySize, bodyPos);
    return container;
}

}  // namespace kit
