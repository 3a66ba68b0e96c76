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

std::string SampleLoggedPost(int number, const std::string& idComment)
{
    const std::string n = std::to_string(number);
    const std::string id = idComment.empty() ? "<!-- id=" + n + " -->" : idComment;
    return "<dt>No." + n + " 09/05 20:00\n<dd>Post " + n + ".\n" + id + "\n<br>\n</dd>\n";
}

std::string SampleLogWith(const std::string& line2, const std::string& posts)
{
    return CrLf("<!--Tarvoli type0.6\n" + line2 +
                "\n\n<dt>\n3\n2\n1\n<br>\\\n2\n</dl>\n<hr>\n</dl></body></html>\n-->\n"
                "<html><head><title>Sample board</title></head>\n<body>\n<h1>Sample board</h1>\n"
                "<p>Past posts</p>\n<dl>\n" +
                posts + "</dl></body></html>");
}

SampleBoard::SampleBoard(int perPage, bool idWithTime) : perPage_(perPage), idWithTime_(idWithTime)
{
}

int SampleBoard::Add(int number)
{
    entries_.push_back({number, static_cast<int>(entries_.size()) + 1, false});
    return static_cast<int>(entries_.size());
}

int SampleBoard::Post()
{
    return Add(nextNumber_++);
}

int SampleBoard::PostReusingNumber()
{
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
        if (entry->deleted) {
            return Add(entry->number);
        }
    }
    return Post();
}

void SampleBoard::Delete(int serial)
{
    entries_.at(static_cast<std::size_t>(serial - 1)).deleted = true;
}

std::string SampleBoard::IdCommentOf(const Entry& entry) const
{
    const std::string n = std::to_string(entry.number);
    return idWithTime_ ? "<!-- id=" + n + " t=" + std::to_string(entry.time) + " -->"
                       : "<!-- id=" + n + " -->";
}

std::string SampleBoard::Page(int index) const
{
    std::vector<std::string> shown;
    int skip = index * perPage_;
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
        if (entry->deleted || skip-- > 0) {
            continue;
        }
        if (static_cast<int>(shown.size()) == perPage_) {
            break;
        }
        shown.push_back(SamplePost(entry->number, IdCommentOf(*entry)));
    }
    return SamplePage(shown);
}

std::string SampleBoard::Logged(const std::vector<int>& serials) const
{
    std::string posts;
    for (const int serial : serials) {
        const Entry& entry = entries_.at(static_cast<std::size_t>(serial - 1));
        posts += SampleLoggedPost(entry.number, IdCommentOf(entry));
    }
    return posts;
}

std::string SampleBoard::Line2Of(int serial) const
{
    std::string id = IdCommentOf(entries_.at(static_cast<std::size_t>(serial - 1)));
    id[id.size() - 3] = '*';  // the closing "-->" as the log's header escapes it
    return id;
}

}  // namespace tarvoli::testing
