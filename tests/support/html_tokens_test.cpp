// The test kit's reading of a page as a browser nests it: what it finds wrong and what HTML
// lets stand.
#include "tests/support/html_tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/case_label.h"

namespace tarvoli::testing {
namespace {

struct NestingCase {
    const char* name;
    const char* page;
    std::vector<std::string> faults;  // the start of each fault's text
};

const NestingCase kCases[] = {
    {"Whole", "<html><body><div><dl><dt>a<dd>b</dl></div></body></html>\n", {}},
    // End tags HTML lets be left out, closed by what follows or by the element around them.
    {"LeftOutEnds",
     "<html><body><p>a<div><ul><li>x<li>y</ul><table><tr><td>1<td>2<tr><td>3</table>"
     "<select><option>a<option>b</select></div><p>b</body></html>",
     {}},
    {"VoidAndRawText",
     "<html><head><title>a</div></title><script>if (a<b) {}</script></head><body><br><hr>"
     "<img src=x><textarea><p></textarea></body></html>",
     {}},
    {"ClosedTwice", "<html><body><dl><dt>a</dl></dl></body></html>", {"</dl> closes nothing"}},
    {"LeftOpen", "<html><body><div><font>a</div></body></html>", {"<font> left open by </div>"}},
    {"OpenAtTheFooter",
     "<html><body><dl class=t><dt>a</body></html>",
     {"<dl> left open by </body>"}},
    {"ItemOutsideItsList",
     "<html><body><dt>a<dd>b</body></html>",
     {"<dt> outside a <dl>", "<dd> outside a <dl>"}},
    {"CellOutsideATable",
     "<html><body><td>a</td></body></html>",
     {"<td> outside a <table>", "</td> closes nothing"}},
    // A cell is a wall: an end tag inside it does not reach the div around the table.
    {"EndTagAcrossACell",
     "<html><body><div><table><tr><td></div></table></div></body></html>",
     {"</div> closes nothing"}},
    {"AfterTheFooter",
     "<html><body></body></html>\n<p>more",
     {"after </html>: <p>", "after </html>: more"}},
    {"NotClosedByTheFooter",
     "<html><body><div>",
     {"<html> left open", "<body> left open", "<div> left open"}},
    {"UnclosedComment",
     "<html><body><!-- a </body></html>",
     {"unclosed", "<html> left open", "<body> left open"}},
};

class HtmlNestingTest : public ::testing::TestWithParam<NestingCase> {};

TEST_P(HtmlNestingTest, FindsWhatABrowserWouldNotNest)
{
    const NestingCase& c = GetParam();
    const std::vector<std::string> faults = HtmlNestingFaults(c.page, HtmlTokens(c.page));
    ASSERT_EQ(faults.size(), c.faults.size()) << (faults.empty() ? "" : faults.front());
    for (std::size_t i = 0; i < faults.size(); ++i) {
        EXPECT_TRUE(faults[i].starts_with(c.faults[i])) << faults[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, HtmlNestingTest, ::testing::ValuesIn(kCases), CaseLabel{});

TEST(HtmlTokensTest, TagNamesAndRawText)
{
    const std::string page = "<DL Class=x></dl><textarea><b></textarea><!DOCTYPE html>";
    const std::vector<HtmlToken> tokens = HtmlTokens(page);
    ASSERT_EQ(tokens.size(), 6U);
    EXPECT_EQ(HtmlTagOf(page, tokens[0]).name, "dl");
    EXPECT_FALSE(HtmlTagOf(page, tokens[0]).end);
    EXPECT_TRUE(HtmlTagOf(page, tokens[1]).end);
    EXPECT_EQ(tokens[3].kind, HtmlTokenKind::RawText);
    EXPECT_EQ(HtmlTagOf(page, tokens[5]).name, "");
}

}  // namespace
}  // namespace tarvoli::testing
