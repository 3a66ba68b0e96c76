#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tarvoli {

// A dialog's form, the one definition every backend lays its window out from. Positions
// and sizes are in dialog units of the dialog's font; texts are UTF-8.

enum class ControlKind {
    Edit,  // one-line edit field
    ListBox,
    PushButton,
    DefaultPushButton,  // pressed by Enter
    Label,              // static text
};

// Control styles, in our own names; each backend maps them to its own.
enum ControlStyle : std::uint32_t {
    kTabStop = 1u << 0,
    kBorder = 1u << 1,
    kAutoHScroll = 1u << 2,       // an edit field scrolls sideways
    kVScroll = 1u << 3,           // a vertical scroll bar
    kNotify = 1u << 4,            // a list tells its owner of clicks
    kNoIntegralHeight = 1u << 5,  // a list keeps its height, not rounded to whole entries
    kMultiline = 1u << 6,         // a button's text may wrap
    kLeftAligned = 1u << 7,       // a label's text
    // How a control follows a window made larger than its form.
    kGrowWidth = 1u << 8,      // its right edge keeps its distance to the window's
    kGrowHeight = 1u << 9,     // its bottom edge keeps its distance to the window's
    kFollowRight = 1u << 10,   // it moves with the window's right edge
    kFollowBottom = 1u << 11,  // it moves with the window's bottom edge
    // A label whose text comes from files: shown as it stands (no access key, no markup) and
    // wrapped to its width.
    kVerbatim = 1u << 12,
    // An edit field with a drop-down of texts to choose from (Window::SetFieldChoices): on
    // Windows a combo box with an edit field of its own.
    kDropDown = 1u << 13,
};

// Window styles of the dialog itself.
enum WindowStyle : std::uint32_t {
    kPopup = 1u << 0,
    kCaption = 1u << 1,
    kSystemMenu = 1u << 2,  // with the close box
    kMinimizeBox = 1u << 3,
    kModalFrame = 1u << 4,  // a fixed frame
    kAppWindow = 1u << 5,   // a task-bar button of its own
    kVisible = 1u << 6,
    kCentred = 1u << 7,    // shown in the middle of the screen
    kResizable = 1u << 8,  // a sizing frame; never smaller than the form
    kMaximizeBox = 1u << 9,
};

// Labels carry no id of their own.
inline constexpr int kIdStatic = -1;
// The push buttons that end a dialog.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

struct ControlDef {
    int id;
    ControlKind kind;
    std::string_view text;
    int x;
    int y;
    int width;
    int height;
    std::uint32_t style;
};

// A control's place and size, in any one unit.
struct ControlBox {
    int x;
    int y;
    int width;
    int height;

    friend bool operator==(const ControlBox&, const ControlBox&) = default;
};

// Where a control of `style` stands once its window is `dx` wider and `dy` taller than the
// form that put it at `box`.
constexpr ControlBox Resized(ControlBox box, std::uint32_t style, int dx, int dy)
{
    if (style & kFollowRight) {
        box.x += dx;
    } else if (style & kGrowWidth) {
        box.width += dx;
    }
    if (style & kFollowBottom) {
        box.y += dy;
    } else if (style & kGrowHeight) {
        box.height += dy;
    }
    return box;
}

struct DialogTemplate {
    int resourceId;
    std::string_view caption;
    int width;
    int height;
    std::string_view fontName;
    int fontPoints;
    std::uint32_t windowStyle;
    // In template order, which is also the tab order.
    std::span<const ControlDef> controls;

    // Null when the template has no control with this id.
    const ControlDef* Find(int id) const
    {
        for (const ControlDef& c : controls) {
            if (c.id == id) {
                return &c;
            }
        }
        return nullptr;
    }
};

}  // namespace tarvoli
