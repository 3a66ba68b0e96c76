#include "tests/support/sample_board.h"

#include "tests/support/file_bytes.h"

namespace tarvoli::testing {

BoardProfile SampleProfile()
{
    BoardProfile p;
    p.name.Assign("Sample board");
    p.postMarker.Assign("<dt>\n");
    p.idLineNumber = 3;
    p.keptLines = 2;
    p.droppedLines = 1;
    p.replacementText.Assign("<br>\\\n");
    p.endBlockCount = 2;
    p.endBlockLines[0].Assign("</dl>\n");
    p.endBlockLines[1].Assign("<hr>\n");
    p.footerText.Assign("</dl></body></html>\n");
    p.pageHeaderLines = 3;
    p.afterHeaderText.Assign("<p>Past posts</p>\\<dl>\\\n");
    return p;
}

std::string SamplePost(int number, const std::string& idComment)
{
    const std::string n = std::to_string(number);
    const std::string id = idComment.empty() ? "<!-- id=" + n + " -->" : idComment;
    return "<dt>No." + n + " 09/05 20:00\n<dd>Post " + n + ".\n" + id +
           "\n<form><input type=submit value=del></form>\n</dd>\n";
}

std::string SamplePage(const std::vector<std::string>& posts)
{
    std::string page =
        "<html><head><title>Sample board</title></head>\n<body>\n<h1>Sample board</h1>\n<dl>\n";
    for (const std::string& post : posts) {
        page += post;
    }
    return page + "</dl>\n<hr>\n</body></html>\n";
}

std::string SamplePageOf(const std::vector<int>& numbers)
{
    std::vector<std::string> posts;
    for (const int n : numbers) {
        posts.push_back(SamplePost(n));
    }
    return SamplePage(posts);
}

std::string SampleBaseLog()
{
    return CrLf("<!--Tarvoli type0.6\n\n\n<dt>\n3\n2\n1\n<br>\\\n2\n</dl>\n<hr>\n"
                "</dl></body></html>\n-->\n<html><head><title>Sample board</title></head>\n"
                "<body>\n<h1>Sample board</h1>\n<p>Past posts</p>\n<dl>\n"
                "</dl></body></html>");
}

}  // namespace tarvoli::testing
