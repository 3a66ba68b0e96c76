#include "logbuild/page_head.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/memory_file.h"

namespace tarvoli {
namespace {

struct HeadCase {
    const char* name;
    std::string page;
    std::int32_t asked;
    PageHead head;
};

// A head ends where the page stands in text; one that would end inside markup ends at the
// last line before it, and a page shorter than the head says so.
TEST(PageHeadOf, EndsTheHeadWhereThePageStandsInText)
{
    const std::string start = "<html><head>\n<title>t</title>\n";
    const HeadCase cases[] = {
        {"every line in text", start + "</head>\n<body>\n<h1>b</h1>\n", 4, {4, true, false}},
        {"inside a script's comment",
         start + "<script type=\"text/javascript\"><!--\nf();\n//--></script>\n</head>\n",
         4,
         {2, true, false}},
        {"after the script",
         start + "<script><!--\nf();\n//--></script>\n</head>\n",
         5,
         {5, true, false}},
        {"the script's end in capitals",
         start + "<SCRIPT>\nx = '</b>';\n</SCRIPT >\n<p>\n",
         5,
         {5, true, false}},
        {"inside a style", start + "<style>\np { color: red }\n</style>\n", 4, {2, true, false}},
        {"inside a comment", start + "<!-- note\n<p>not shown</p>\n-->\n", 4, {2, true, false}},
        {"a comment that ends on its line", start + "<!-- a -- b -->\n<p>\n", 3, {3, true, false}},
        {"inside a tag across lines", start + "<body\nbgcolor=white>\n", 3, {2, true, false}},
        {"a > inside a quoted value", start + "<a title=\"1 > 0\nx\">a</a>\n", 3, {2, true, false}},
        {"a lone < in text", start + "1 < 2 and 3<4\n", 3, {3, true, false}},
        {"nothing asked", start, 0, {0, true, false}},
        {"the page shorter than the head", start, 3, {2, false, false}},
    };
    for (const HeadCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing::MemoryFile file(c.page);
        TextReader reader(file);
        const PageHead head = PageHeadOf(reader, c.asked);
        EXPECT_EQ(head.lines, c.head.lines);
        EXPECT_EQ(head.complete, c.head.complete);
        EXPECT_EQ(head.cut, c.head.complete && c.head.lines < c.asked);
    }
}

// A line cut in pieces counts each piece, as the head's lines always have; a tag open
// across the cut keeps the first piece out.
TEST(PageHeadOf, CountsPiecesOfLongLines)
{
    const std::string longText(300, 'x');
    testing::MemoryFile text("<p>" + longText + "</p>\n");
    TextReader textReader(text);
    EXPECT_EQ(PageHeadOf(textReader, 2).lines, 2);
    testing::MemoryFile tag("<p title=\"" + longText + "\">\n");
    TextReader tagReader(tag);
    const PageHead head = PageHeadOf(tagReader, 1);
    EXPECT_EQ(head.lines, 0);
    EXPECT_TRUE(head.cut);
}

}  // namespace
}  // namespace tarvoli
