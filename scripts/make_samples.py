#!/usr/bin/env python3
"""Writes the sample profile file, the example board pages and the worked-example fixtures.

All of them are Shift-JIS (cp932) with CR LF line ends, so they are kept as bytes made by
this script rather than edited by hand. Run it from anywhere:

    python3 scripts/make_samples.py           # write the files
    python3 scripts/make_samples.py --check   # exit 1 if a file on disk differs
"""

import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

PROFILE_FILE_SIGNATURE = "Tarvoli\u3000掲示板情報ファイル"
# The bytes the program compares line 1 with, less its line end.
SIGNATURE_BYTES = (b"Tarvoli\x81\x40\x8C\x66\x8E\xA6\x94\xC2\x8F\xEE\x95\xF1"
                   b"\x83\x74\x83\x40\x83\x43\x83\x8B")
LOG_SIGNATURE = "<!--Tarvoli type0.6"

# A line read keeps at most 255 bytes; the line feed must fit in them.
MAX_LINE_BYTES = 254
MAX_PROFILES = 50
MAX_END_BLOCK_LINES = 10


def encode(lines, final_line_end=True):
    """Joins text lines into file bytes: cp932, CR LF between and (normally) after them."""
    data = b"\r\n".join(line.encode("cp932") for line in lines)
    return data + b"\r\n" if final_line_end else data


# ---------------------------------------------------------------------------------------
# Board profiles
# ---------------------------------------------------------------------------------------

class Profile:
    def __init__(self, comment, name, post_marker, id_line_number, kept_lines,
                 dropped_lines, replacement_text, end_block_lines, footer_text,
                 page_header_lines, after_header_text):
        self.comment = comment              # the two free lines that open a block
        self.name = name
        self.post_marker = post_marker
        self.id_line_number = id_line_number
        self.kept_lines = kept_lines
        self.dropped_lines = dropped_lines
        self.replacement_text = replacement_text
        self.end_block_lines = end_block_lines
        self.footer_text = footer_text
        self.page_header_lines = page_header_lines
        self.after_header_text = after_header_text

    def texts(self):
        """The settings that are decoded where used: a 0x5C byte there is a line break."""
        return [self.post_marker, self.replacement_text, *self.end_block_lines,
                self.footer_text, self.after_header_text]

    def lines(self):
        return [*self.comment,
                self.name,
                self.post_marker,
                str(self.id_line_number),
                str(self.kept_lines),
                str(self.dropped_lines),
                self.replacement_text,
                str(len(self.end_block_lines)),
                *self.end_block_lines,
                self.footer_text,
                str(self.page_header_lines),
                self.after_header_text]


def profile_file_lines(profiles):
    return [PROFILE_FILE_SIGNATURE, str(len(profiles))] + [
        line for p in profiles for line in p.lines()]


def decode(stored):
    """A stored profile text as it is written into a log (its line end already gone)."""
    return stored.encode("cp932").replace(b"\\", b"\n")


# The made-up board of the worked example.
SAMPLE_BOARD = Profile(
    comment=["----", "sample board profile"],
    name="Sample board",
    post_marker="<dt>",
    id_line_number=3, kept_lines=2, dropped_lines=1,
    replacement_text="<br>\\",
    end_block_lines=["</dl>", "<hr>"],
    footer_text="</dl></body></html>",
    page_header_lines=3,
    after_header_text="<p>Past posts</p>\\<dl>\\",
)

# A board laid out like the common Japanese CGI boards: newest post on top, one <div> per
# post, a comment line with date and poster id, a reply/delete form that means nothing in
# an archive, and a pager after the last post.
STANDARD_BOARD = Profile(
    comment=["========================================",
             "ベランダ菜園のサンプル掲示板 (新しい記事が上)"],
    name="サンプル掲示板 (標準)",
    post_marker='<div class="res">',
    id_line_number=2, kept_lines=1, dropped_lines=2,
    replacement_text='<div class="tools">\\<small>返信・削除は掲示板からどうぞ</small>\\</div>\\',
    end_block_lines=["<hr>", '<div class="pager">'],
    footer_text='<hr><p><a href="./bbs.cgi">掲示板に戻る</a></p></body></html>',
    page_header_lines=8,
    after_header_text="<p>サンプル掲示板の過去ログです。古い記事から順に並んでいます。</p>\\<hr>\\",
)

SAMPLE_PROFILES = [STANDARD_BOARD, SAMPLE_BOARD]


def check_profiles(profiles):
    assert 1 <= len(profiles) <= MAX_PROFILES
    assert PROFILE_FILE_SIGNATURE.encode("cp932") == SIGNATURE_BYTES
    for p in profiles:
        assert 0 < len(p.end_block_lines) <= MAX_END_BLOCK_LINES, p.name
        for line in p.lines():
            assert len(line.encode("cp932")) <= MAX_LINE_BYTES, line
        # Every 0x5C must be a backslash meant as a line break, not the second byte of a
        # character such as ソ or 表, which would be cut in two.
        for text in p.texts():
            assert text.encode("cp932").count(b"\\") == text.count("\\"), text
        # The footer must be found again by an update: one line, no line break in it, and
        # standing on a line of its own after the after-header text.
        assert p.footer_text and "\\" not in p.footer_text, p.name
        assert p.after_header_text.endswith("\\"), p.name
        # A log's header is an HTML comment: a stored text must not close it early.
        for text in p.texts():
            assert "-->" not in text, text


# ---------------------------------------------------------------------------------------
# Example pages of the standard board
# ---------------------------------------------------------------------------------------

PAGE_HEAD = [
    '<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">',
    '<html lang="ja">',
    "<head>",
    '<meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">',
    "<title>サンプル掲示板</title>",
    "</head>",
    '<body bgcolor="#fffff0" text="#333333" link="#006633">',
    "<h1>サンプル掲示板</h1>",
    "<p>ベランダ菜園や家庭菜園の話題をどうぞ。</p>",
    '<form method="post" action="./bbs.cgi">',
    'おなまえ <input type="text" name="name" size="20"><br>',
    '<textarea name="comment" cols="60" rows="4"></textarea><br>',
    '<input type="submit" value="投稿する"> <input type="reset" value="消す">',
    "</form>",
    "<hr>",
]

PAGE_TAIL = [
    "<hr>",
    '<div class="pager">',
    '<a href="./bbs.cgi?page=2">次のページ</a>',
    "</div>",
    "<hr>",
    '<address><a href="./index.html">トップ</a> / サンプル掲示板 ver.1.2</address>',
    "</body>",
    "</html>",
]

# (number, name, day, time, poster id, body lines), newest first as the board lists them.
# Bodies hold ソ and 表, whose second byte is 0x5C, as real posts do.
POSTS = [
    (18, "たろう", "2026/12/03(木)", "08:05", "Tr0a9x",
     ["&gt;&gt;16 さん<br>", "ふるいにかけてから再生材を混ぜてみます。ありがとうございました。"]),
    (17, "みどり", "2026/12/02(水)", "19:48", "Md3rT8",
     ["うちは鉢を壁ぎわに寄せて、夜だけ不織布をかけています。"]),
    (16, "はなこ", "2026/12/02(水)", "07:31", "Hn7kq2",
     ["&gt;&gt;14 さん<br>", "根やゴミを取りのぞけば、何年でも使えますよ。<br>",
      "古い土は日に当てて乾かすといいそうです。"]),
    (15, "はなこ", "2026/12/01(火)", "21:15", "Hn7kq2",
     ["ミニトマトに、まだ実がついています。<br>", "12月でも日当たりがよければ大丈夫みたいですね。"]),
    (14, "たろう", "2026/12/01(火)", "18:42", "Tr0a9x",
     ["プランターの土は何年くらい使えますか？"]),
    (13, "園芸はじめました", "2026/11/30(月)", "22:03", "Ks5Lm1",
     ["はじめまして。ベランダでハーブを育て始めました。<br>", "バジルとミントが元気です。"]),
    (12, "管理人", "2026/11/30(月)", "09:00", "Adm1n0",
     ["掲示板のソフトを新しくしました。<br>", "表示がおかしいところがあれば教えてください。"]),
    (11, "みどり", "2026/11/29(日)", "15:30", "Md3rT8",
     ["冬越しの準備、みなさんどうしていますか？"]),
]
NEWER_ONLY = 3  # posts 16 to 18 are not yet on the older page


def post_lines(number, name, day, time, poster, body):
    date = day.split("(")[0]
    paragraph = list(body)
    paragraph[0] = "<p>" + paragraph[0]
    paragraph[-1] += "</p>"
    return [
        f'<div class="res"><span class="no">[{number}]</span> <b>{name}</b> <small>{day} {time}</small>',
        # The identifying line: an HTML comment, so it holds "-->".
        f"<!-- no={number} {date} {time} id:{poster} -->",
        f'<form action="./bbs.cgi" method="post"><input type="hidden" name="no" value="{number}">',
        '<input type="submit" name="mode" value="返信"> <input type="submit" name="mode" value="削除"></form>',
        *paragraph,
        "</div>",
    ]


def page_lines(posts):
    return PAGE_HEAD + [line for post in posts for line in post_lines(*post)] + PAGE_TAIL


def check_pages(profile, older, newer):
    marker = profile.post_marker
    for page in (older, newer):
        for line in page:
            assert len(line.encode("cp932")) <= MAX_LINE_BYTES, line
        markers = [i for i, line in enumerate(page) if line.startswith(marker)]
        ids = [page[i + profile.id_line_number - 1] for i in markers]
        assert len(set(ids)) == len(ids), "identifying lines must differ"
        assert all("-->" in i for i in ids)
        # The posts must end at the end block, which follows the last post and nothing else.
        first, second = profile.end_block_lines
        ends = [i for i in range(len(page) - 1)
                if page[i].startswith(first) and page[i + 1].startswith(second)]
        assert len(ends) == 1 and ends[0] > markers[-1], "one end block, after the posts"
        # The copied head lies above the first post.
        assert profile.page_header_lines <= markers[0]
    assert older == page_lines(POSTS[NEWER_ONLY:])


# ---------------------------------------------------------------------------------------
# The worked example of the log format, written out line by line from its tables
# ---------------------------------------------------------------------------------------

WORKED_PROFILE = [
    "Tarvoli\u3000掲示板情報ファイル",
    "1",
    "----",
    "sample board profile",
    "Sample board",
    "<dt>",
    "3",
    "2",
    "1",
    "<br>\\",
    "2",
    "</dl>",
    "<hr>",
    "</dl></body></html>",
    "3",
    "<p>Past posts</p>\\<dl>\\",
]

WORKED_PAGE = [
    "<html><head><title>Sample board</title></head>",
    "<body>",
    "<h1>Sample board</h1>",
    "<dl>",
    "<dt>No.2 09/05 20:00",
    "<dd>Second post.",
    "<!-- id=2 -->",
    "<form><input type=submit value=del></form>",
    "</dd>",
    "<dt>No.1 09/05 19:30",
    "<dd>First post.",
    "<!-- id=1 -->",
    "<form><input type=submit value=del></form>",
    "</dd>",
    "</dl>",
    "<hr>",
    "</body></html>",
]

# The last line has no line end.
WORKED_BASE_LOG = [
    "<!--Tarvoli type0.6",
    "",
    "",
    "<dt>",
    "3",
    "2",
    "1",
    "<br>\\",
    "2",
    "</dl>",
    "<hr>",
    "</dl></body></html>",
    "-->",
    "<html><head><title>Sample board</title></head>",
    "<body>",
    "<h1>Sample board</h1>",
    "<p>Past posts</p>",
    "<dl>",
    "</dl></body></html>",
]

# The last line has no line end.
WORKED_UPDATED_LOG = [
    "<!--Tarvoli type0.6",
    "<!-- id=2 *->",
    "",
    "<dt>",
    "3",
    "2",
    "1",
    "<br>\\",
    "2",
    "</dl>",
    "<hr>",
    "</dl></body></html>",
    "-->",
    "<html><head><title>Sample board</title></head>",
    "<body>",
    "<h1>Sample board</h1>",
    "<p>Past posts</p>",
    "<dl>",
    "<dt>No.1 09/05 19:30",
    "<dd>First post.",
    "<!-- id=1 -->",
    "<br>",
    "</dd>",
    "<dt>No.2 09/05 20:00",
    "<dd>Second post.",
    "<!-- id=2 -->",
    "<br>",
    "</dd>",
    "</dl></body></html>",
]


def check_worked_example():
    assert len(WORKED_PROFILE) == 16
    assert len(WORKED_PAGE) == 17
    assert len(WORKED_BASE_LOG) == 19
    assert len(WORKED_UPDATED_LOG) == 29
    assert WORKED_PROFILE == profile_file_lines([SAMPLE_BOARD])
    # Lines 3 to 18 pass through the update unchanged.
    assert WORKED_UPDATED_LOG[2:18] == WORKED_BASE_LOG[2:18]


# ---------------------------------------------------------------------------------------

def outputs():
    check_profiles(SAMPLE_PROFILES)
    older = page_lines(POSTS[NEWER_ONLY:])
    newer = page_lines(POSTS)
    check_pages(STANDARD_BOARD, older, newer)
    check_worked_example()
    worked = "tests/data/worked_example"
    return {
        "res/bbs.tvl": encode(profile_file_lines(SAMPLE_PROFILES)),
        "examples/board-older.html": encode(older),
        "examples/board-newer.html": encode(newer),
        f"{worked}/profile.tvl": encode(WORKED_PROFILE),
        f"{worked}/page.html": encode(WORKED_PAGE),
        f"{worked}/base_log.html": encode(WORKED_BASE_LOG, final_line_end=False),
        f"{worked}/updated_log.html": encode(WORKED_UPDATED_LOG, final_line_end=False),
    }


def main(argv):
    check_only = "--check" in argv[1:]
    differ = []
    for name, data in outputs().items():
        path = ROOT / name
        if check_only:
            if not path.is_file() or path.read_bytes() != data:
                differ.append(name)
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        if not path.is_file() or path.read_bytes() != data:
            path.write_bytes(data)
            print(f"wrote {name}")
    for name in differ:
        print(f"differs: {name}", file=sys.stderr)
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
