// The styled widgets. Each takes its object's name first.
//
// A control's own object is what a touch hits: labels, icons and pictures let touches through
// unless they are told otherwise. Icons go by their Material names, such as "photo_camera".
#pragma once

#include <string>

#include "app/kit/node.h"
#include "platform/ui/controls.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"

namespace kit {

// Things to look at

/// A ui::Text that wraps.
Node Label(std::string name, std::string text, const Theme::Type& type = Theme::Body);
Node Icon(std::string name, std::string icon, Color color = Theme::Ink);
/// A ui::Image that its sprite covers. Give it a size.
Node Photo(std::string name, ui::Sprite sprite = {});
/// A plain shape. Give it a size.
Node Shape(std::string name, Color color, float cornerRadius = 0);
/// A line along the edge of its parent.
Node Border(std::string name, Color color, float cornerRadius, float width = Theme::LineWidth);
/// A round marker of a point, such as a landmark on a photo: centred on its position, hidden until
/// it is placed, and letting touches through.
Node Dot(std::string name, Color color, float size);
/// A hairline across a column.
Node Divider();

// Containers

/// A column on a rounded surface.
Node Card(std::string name, const Nodes& children);
/// A card that stands out from a scrim.
Node FloatingCard(std::string name, const Nodes& children);
/// A ui::ScrollView over a row or a column.
Node Scroller(std::string name, Node content);

// Controls

enum class ButtonStyle {
  Primary,  ///< The one thing that a screen is for.
  Secondary,
  Quiet,  ///< Text only.
  Danger,
};

/// A ui::Button whose own image is its ground, with the children "Icon", if any, and "Label".
Node Button(std::string name, std::string label, ButtonStyle style = ButtonStyle::Primary,
            std::string icon = {});
/// Gives a button that Button made another style.
void Restyle(engine::Object& button, ButtonStyle style);
/// A ui::Button whose own image is the icon, so that code can tint and swap it.
Node IconButton(std::string name, std::string icon);
/// The same with a short "Label" under the icon, for tool bars.
Node ToolButton(std::string name, std::string icon, std::string label);
/// A ui::Button whose own image is a disc, with the child "Icon".
Node RoundButton(std::string name, std::string icon, ButtonStyle style = ButtonStyle::Secondary);

/// A ui::InputField whose own image is its ground. It takes the width of its column; elsewhere
/// give it one.
Node Field(std::string name, std::string placeholder, std::string icon = {});
/// The same for several lines.
Node TextArea(std::string name, std::string placeholder, int lines = 3);

/// A ui::Toggle.
Node Switch(std::string name, bool on = false);
/// A ui::Slider. It takes the width of its column; elsewhere give it one.
Node Slider(std::string name, float value = 0, float min = 0, float max = 1);

}  // namespace kit
