#pragma once

/// Builds a camera and a canvas with every widget and text in every script.
///
/// What the user does shows in a label and is logged in the same words:
///
///   to do                         on                   label        says
///   click                         "ClickButton"        "Clicks"     Clicks: 1
///   click                         "ResetButton"        "Clicks"     Clicks: 0
///   drag                          "Slider"             "Volume"     Slider: 75
///   click                         "Switch"             "State"      Switch: on
///   type                          "NameField"          "Typed"      Typed: Ada
///   drag, in pixels               "Pad"                "Dragged"    Dragged: 40, -12
///   pinch                         anywhere             "Pinch"      Pinch: 1.50
///   drag or wheel, in units       "List"               "Scrolled"   Scrolled: 120
///   Escape, or click              "BackButton"         "Backs"      Back: 1
///
/// The widgets inside "List" are only there to be looked at.
void BuildWidgetScene();
