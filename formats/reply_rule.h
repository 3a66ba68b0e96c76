#pragma once

#include "formats/line_buffer.h"

namespace tarvoli {

// How a thread board's replies are read and written: each reply is a post of its own, told
// apart by its number. Left as it is, a profile reads its posts as a flat board's. Texts are
// in stored form, as read with their line feed.
struct ReplyRule {
    // 返信 = 記事ごと.
    bool perPost = false;
    // 返信の始まり: a line that begins so opens a reply, after the parent's number.
    LineBuffer replyStart;
    // 返信の終わり: a line that begins so ends the post it stands in.
    LineBuffer replyEnd;
    // 記事番号の前: the post's number is the digits after it.
    LineBuffer numberBefore;
    // 記事日時の前: the date after its last place on the number's line joins the identity.
    LineBuffer dateBefore;
    // 返信の見出し, with %親番号% for the parent's number; 返信の前の文字列, 返信の後の文字列.
    LineBuffer heading;
    LineBuffer beforeReply;
    LineBuffer afterReply;
    // 記事の順 = 番号順: new posts go into the log by their numbers, else as first seen.
    bool byNumber = false;
    // 省略の始まり: a line of a thread that begins so says the page hides some of its replies.
    LineBuffer hiddenStart;
    // 本文省略の印: a post that holds it is shown cut short; its thread's own page shows it.
    LineBuffer cutMark;
    // スレッド番号の前: the thread's key is the digits after it; a post's identity is then the
    // thread's key and its number in the thread.
    LineBuffer threadBefore;
    // 返信の区切り: the text a reply joined to the post before it begins with, inside a line:
    // it and 返信の始まり open a reply wherever they stand. The reply's number and date are
    // read after it, and the post before ends where it begins.
    LineBuffer boundary;
};

}  // namespace tarvoli
