#include "logbuild/reply_wrapping.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvoli {
namespace {

// Each reply's first tag gets the element it is an item of around it, inside the quotation
// the heading opens; what suggest writes holds the reply, and the plain quotation holds it
// only when it is no item of a list or a table.
TEST(ReplyWrapping, AReplyStandsInWhatItsFirstTagIsAnItemOf)
{
    const struct {
        const char* replyStart;
        const char* list;  // what the heading opens after the parent's line; empty for none
        const char* closed;
    } cases[] = {
        {"<dt>", "<dl>", "</dl>"},
        {"<DD class=\"res\">", "<dl>", "</dl>"},
        {"<br><dt>", "<dl>", "</dl>"},
        {"<li>", "<ul>", "</ul>"},
        {"<tr bgcolor=#eeeeee>", "<table>", "</table>"},
        {"<td>", "<table><tr>", "</tr></table>"},
        {"<hr noshade size=1 width='85%'>", "", ""},
        {"<table border=0><tr>", "", ""},
        {"<b style=\"color:#000080\">", "", ""},
        {"Re: ", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replyStart);
        const ReplyWrapping w = WrappingFor(c.replyStart, "%N%");
        const std::string list = *c.list == '\0' ? "" : std::string(c.list) + "\\";
        const std::string closed = *c.closed == '\0' ? "" : std::string(c.closed) + "\\";
        EXPECT_EQ(w.beforeReply, "<blockquote>\\");
        EXPECT_EQ(w.heading, "<p>&gt;&gt;%N%</p>\\" + list);
        EXPECT_EQ(w.afterReply, closed + "</blockquote>\\");
        EXPECT_TRUE(WrappingHolds(w.beforeReply + w.heading, c.replyStart));
        EXPECT_EQ(WrappingHolds("<blockquote><p>%N%</p>", c.replyStart), list.empty());
    }
}

// What is open last decides: closed elements, empty ones and comments leave nothing, an item
// ends the items before it, needs its own list, not one further out, and nothing but items
// stands straight in a list or a table.
TEST(ReplyWrapping, HoldsWhatTheLastOpenElementMayHold)
{
    const struct {
        const char* opened;
        const char* replyStart;
        bool holds;
    } cases[] = {
        {"", "<p>", true},
        {"", "<dt>", false},
        {"<dl>\r\n<p>re</p><br><hr/>", "<dt>", true},
        {"<DL><dd>", "<dt>", true},
        {"<dl><dd><ul>", "<dt>", false},
        {"<dl><dd></dd>", "<dt>", true},
        {"<dl></dl>", "<dd>", false},
        {"<ol>", "<li>", true},
        {"<ul>", "<p>", false},
        {"<table><tbody>", "<tr>", true},
        {"<table>", "<td>", false},
        {"<div><table></table>", "<b>", true},
        {"<div><!-- <ul> -->", "<b>", true},
        {"<table><tr><td>", "<td>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.opened) + " | " + c.replyStart);
        EXPECT_EQ(WrappingHolds(c.opened, c.replyStart), c.holds);
    }
}

}  // namespace
}  // namespace tarvoli
