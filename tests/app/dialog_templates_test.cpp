/*
 * Reads the dialogs of the resource script as plain text and compares each with the program's own
 * template of the same resource id. ReadRcDialog walks the script line by line and fills an
 * RcDialog, taking the lines apart with Split, TakeQuoted and Numbers. For the template's side,
 * KeywordOf and IdOf give the script's words, and StylesOf and Stated bring the styles of both
 * sides to bit masks over one table. The test runs once for each listed template and reads the
 * script anew each time.
 */
#include "app/dialog_templates.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/file_io.h"

namespace tarvoli {
namespace {

// The forms as res/Tarvoli.rc states them, read without a resource compiler, so that a form
// changed on one side only shows on every build, not only under Wine.

struct RcControl {
    std::string keyword;
    // Empty for a control whose statement has no quoted text before its id.
    std::string text;
    std::string id;
    // Left, top, width and height, in the order in which the test builds the box it expects.
    std::vector<int> box;
    // Empty when the statement ends after the box.
    std::vector<std::string> styles;
};

struct RcDialog {
    std::vector<int> box;
    std::vector<std::string> styles;
    std::vector<std::string> extendedStyles;
    std::string caption;
    // The text after the keyword as the script spells it, so the test must rebuild even the single
    // space after the comma.
    std::string font;
    std::vector<RcControl> controls;
};

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    // Blank text has no first character to cut from; substr would throw on npos.
    if (first == std::string::npos) {
        return {};
    }
    // "\r" counts as a blank because getline cuts at "\n" only. In a script with CRLF line ends,
    // "BEGIN" and "END" would otherwise not compare equal.
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Empty text gives no parts at all, while an empty field between two separators is kept as an
// empty string, so later fields keep their index.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);) {
        parts.push_back(Trimmed(part));
    }
    return parts;
}

// The quoted text at the start of `rest`, which loses it and the comma after it.
std::string TakeQuoted(std::string& rest)
{
    const std::size_t open = rest.find('"');
    const std::size_t close = rest.find('"', open + 1);
    const std::string text = rest.substr(open + 1, close - open - 1);
    // Searching from the closing quote skips commas inside the text: `"a, b",1,10` gives `a, b`
    // and leaves `1,10`. Without a comma after the quote, find gives npos, npos + 1 wraps to 0 and
    // `rest` is left whole, so callers must see to it that a comma follows.
    rest = rest.substr(rest.find(',', close) + 1);
    return text;
}

std::vector<int> Numbers(const std::vector<std::string>& fields)
{
    std::vector<int> numbers;
    for (const std::string& field : fields) {
        // std::stoi throws on a field that does not begin with a number, so a box that cannot be
        // read fails the test instead of comparing as something else.
        numbers.push_back(std::stoi(field));
    }
    return numbers;
}

// Dialog `id` of the script: its header lines and its controls up to END.
std::optional<RcDialog> ReadRcDialog(const std::string& script, int id)
{
    std::istringstream in(script);
    std::string line;
    const std::string start = std::to_string(id) + " DIALOGEX ";
    // rfind with position 0 matches only at the start of the line, so looking for 10 does not stop
    // at "110 DIALOGEX". The loop ends with the header in `line`, or with the stream failed when
    // no such dialog exists.
    while (std::getline(in, line) && line.rfind(start, 0) != 0) {
    }
    if (!in) {
        return std::nullopt;
    }
    RcDialog dialog;
    dialog.box = Numbers(Split(line.substr(start.size()), ','));
    while (std::getline(in, line) && Trimmed(line) != "BEGIN") {
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        // The keyword's length is cut from the start of the untrimmed line, so the header lines
        // must not be indented. Control lines are trimmed first for this reason.
        std::string rest = line.substr(keyword.size());
        if (keyword == "STYLE") {
            dialog.styles = Split(rest, '|');
        } else if (keyword == "EXSTYLE") {
            dialog.extendedStyles = Split(rest, '|');
        } else if (keyword == "CAPTION") {
            // A caption has no comma after its closing quote, and TakeQuoted needs one to find
            // where the text ends.
            rest += ',';
            dialog.caption = TakeQuoted(rest);
        } else if (keyword == "FONT") {
            dialog.font = Trimmed(rest);
        }
    }
    while (std::getline(in, line) && Trimmed(line) != "END") {
        RcControl control;
        std::istringstream words(line);
        words >> control.keyword;
        std::string rest = Trimmed(line).substr(control.keyword.size());
        if (Trimmed(rest).front() == '"') {
            control.text = TakeQuoted(rest);
        }
        std::vector<std::string> fields = Split(rest, ',');
        control.id = fields[0];
        // The fields are now the id, the four numbers of the box and perhaps the styles.
        // `PUSHBUTTON "OK",1,10,20,50,14` leaves `1,10,20,50,14`, so the id is "1" and the box
        // {10, 20, 50, 14}. A statement must have at least these five fields.
        control.box = Numbers({fields.begin() + 1, fields.begin() + 5});
        if (fields.size() > 5) {
            control.styles = Split(fields[5], '|');
        }
        dialog.controls.push_back(control);
    }
    return dialog;
}

std::string KeywordOf(const ControlDef& control)
{
    switch (control.kind) {
        case ControlKind::Edit:
            // A combo box has no kind of its own: it is an Edit with the drop-down style.
            return (control.style & kDropDown) ? "COMBOBOX" : "EDITTEXT";
        case ControlKind::ListBox:
            return "LISTBOX";
        case ControlKind::PushButton:
            return "PUSHBUTTON";
        case ControlKind::DefaultPushButton:
            return "DEFPUSHBUTTON";
        case ControlKind::Label:
            return "LTEXT";
    }
    return {};
}

// Only these three ids go by name; the script has to write any other id as a plain number for the
// texts to match.
std::string IdOf(int id)
{
    switch (id) {
        case kIdStatic:
            return "IDC_STATIC";
        case kIdOk:
            return "IDOK";
        case kIdCancel:
            return "IDCANCEL";
        default:
            return std::to_string(id);
    }
}

// The styles that both the form and the script state, by the script's names. The rest are
// each side's own: the script leaves its controls' defaults unsaid, and how a control follows
// a resized window is the form's alone.
const std::map<std::string, std::uint32_t> kControlStyles = {
    {"ES_AUTOHSCROLL", kAutoHScroll},
    {"CBS_AUTOHSCROLL", kAutoHScroll},
    {"CBS_DROPDOWN", kDropDown},
    {"WS_VSCROLL", kVScroll},
    {"LBS_NOINTEGRALHEIGHT", kNoIntegralHeight},
    {"SS_NOPREFIX", kVerbatim},
};
// Names from both STYLE and EXSTYLE share this table because the form keeps them together in one
// windowStyle.
const std::map<std::string, std::uint32_t> kWindowStyles = {
    {"DS_MODALFRAME", kModalFrame},   {"DS_CENTER", kCentred},
    {"WS_MINIMIZEBOX", kMinimizeBox}, {"WS_MAXIMIZEBOX", kMaximizeBox},
    {"WS_THICKFRAME", kResizable},    {"WS_POPUP", kPopup},
    {"WS_VISIBLE", kVisible},         {"WS_CAPTION", kCaption},
    {"WS_SYSMENU", kSystemMenu},      {"WS_EX_APPWINDOW", kAppWindow},
};

// A name that is not in the table adds nothing and is not reported: for controls, "WS_VSCROLL |
// WS_TABSTOP" gives kVScroll alone.
std::uint32_t StylesOf(const std::vector<std::string>& names,
                       const std::map<std::string, std::uint32_t>& known)
{
    std::uint32_t styles = 0;
    for (const std::string& name : names) {
        if (const auto found = known.find(name); found != known.end()) {
            styles |= found->second;
        }
    }
    return styles;
}

// Keeps only the bits that some name in the table can express, the counterpart of StylesOf passing
// over unknown names. Without it, a bit that only the form uses would make the comparison fail.
std::uint32_t Stated(std::uint32_t styles, const std::map<std::string, std::uint32_t>& known)
{
    std::uint32_t mask = 0;
    for (const auto& [name, style] : known) {
        mask |= style;
    }
    return styles & mask;
}

class DialogTemplatesTest : public ::testing::TestWithParam<const DialogTemplate*> {};

TEST_P(DialogTemplatesTest, TheResourceScriptStatesTheSameForm)
{
    const DialogTemplate& form = *GetParam();
    const std::optional<std::string> script = testing::ReadBytes(TARVOLI_RESOURCE_SCRIPT);
    ASSERT_TRUE(script);
    const std::optional<RcDialog> dialog = ReadRcDialog(*script, form.resourceId);
    ASSERT_TRUE(dialog) << "no dialog " << form.resourceId;

    // The form has a size but no position, so the script must place the dialog at 0,0.
    EXPECT_EQ(dialog->box, (std::vector<int>{0, 0, form.width, form.height}));
    EXPECT_EQ(dialog->caption, form.caption);
    EXPECT_EQ(dialog->font,
              std::to_string(form.fontPoints) + ", \"" + std::string(form.fontName) + "\"");
    std::vector<std::string> windowStyles = dialog->styles;
    windowStyles.insert(windowStyles.end(), dialog->extendedStyles.begin(),
                        dialog->extendedStyles.end());
    EXPECT_EQ(StylesOf(windowStyles, kWindowStyles), Stated(form.windowStyle, kWindowStyles));

    // The counts must agree before the loop, which indexes the script's controls by the form's
    // count. Controls are paired by position, so their order is part of what is compared.
    ASSERT_EQ(dialog->controls.size(), form.controls.size());
    for (std::size_t i = 0; i < form.controls.size(); ++i) {
        const ControlDef& want = form.controls[i];
        const RcControl& got = dialog->controls[i];
        SCOPED_TRACE("control " + std::to_string(i) + " (" + IdOf(want.id) + ")");
        EXPECT_EQ(got.keyword, KeywordOf(want));
        EXPECT_EQ(got.id, IdOf(want.id));
        EXPECT_EQ(got.text, want.text);
        EXPECT_EQ(got.box, (std::vector<int>{want.x, want.y, want.width, want.height}));
        EXPECT_EQ(StylesOf(got.styles, kControlStyles), Stated(want.style, kControlStyles));
    }
}

// A template is checked only if it is listed here. The resource id becomes the test's name, so two
// listed templates cannot share one.
INSTANTIATE_TEST_SUITE_P(Dialogs, DialogTemplatesTest,
                         ::testing::Values(&kMainDialogTemplate, &kBaseLogDialogTemplate,
                                           &kGapBoxTemplate),
                         [](const auto& param) { return std::to_string(param.param->resourceId); });

}  // namespace
}  // namespace tarvoli
