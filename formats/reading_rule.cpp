/*
 * Builds a ReadingRule from a board profile or from a log's header, and applies parts of it to
 * lines and pages. A profile's texts are in stored form and pass through DecodeProfileText; a
 * header's marker, end block and reply texts are copied as they stand. The identity part takes one
 * path for both, TakeIdentity, which decodes its texts and brings its counts into range. The
 * functions that match lines rely on that and use the texts and counts directly.
 */
#include "formats/reading_rule.h"

#include <algorithm>
#include <functional>
#include <string>

#include "formats/profile_keys.h"
#include "formats/text_ops.h"

namespace tarvoli {

namespace {

// DecodeProfileText changes its argument in place, so it is given a copy and the caller's profile
// stays in stored form.
LineBuffer Decoded(const LineBuffer& stored)
{
    LineBuffer text = stored;
    DecodeProfileText(text);
    return text;
}

// The identity part, from the rule's stored forms and the single identifying line's number.
void TakeIdentity(ReadingRule& reading, const IdentityRule& rule, std::int32_t idLineNumber)
{
    reading.used = rule.Used();
    reading.ignoreCase = rule.ignoreCase;
    reading.postsInLines = rule.postsInLines;
    // The list counts only from two numbers up; otherwise the single idLineNumber stands in,
    // raised to 1 if it is lower. Either way there is at least one number, which the max_element
    // below needs before its result may be dereferenced.
    if (rule.lineCount > 1) {
        reading.numberCount = std::min(rule.lineCount, kIdentityLinesMax);
        for (std::size_t i = 0; i < static_cast<std::size_t>(reading.numberCount); ++i) {
            reading.numbers[i] = std::max(rule.lineNumbers[i], 1);
        }
    } else {
        reading.numberCount = 1;
        reading.numbers[0] = std::max(idLineNumber, 1);
    }
    // The furthest identifying line: numbers 2, 5 and 1 give a headLength of 5.
    reading.headLength =
        *std::max_element(reading.numbers.begin(), reading.numbers.begin() + reading.numberCount);
    reading.startCount = std::clamp(rule.startCount, 0, kIdentityLinesMax);
    for (std::size_t i = 0; i < static_cast<std::size_t>(reading.startCount); ++i) {
        reading.starts[i] = Decoded(rule.lineStarts[i]);
    }
    reading.dropCount = std::clamp(rule.dropStartCount, 0, kDropStartsMax);
    for (std::size_t i = 0; i < static_cast<std::size_t>(reading.dropCount); ++i) {
        reading.drops[i] = Decoded(rule.dropStarts[i]);
    }
}

}  // namespace

ReadingRule ReadingRuleOf(const BoardProfile& profile)
{
    ReadingRule reading;
    reading.marker = Decoded(profile.postMarker);
    reading.idLineNumber = profile.idLineNumber;
    reading.keptLines = profile.keptLines;
    reading.droppedLines = profile.droppedLines;
    reading.replacementText = Decoded(profile.replacementText);
    // As a log's header reads a count above ten: the first ten lines.
    reading.endBlockCount = std::min(profile.endBlockCount, kEndBlockMax);
    // A negative count copies no line here, though it stays negative in `reading`.
    for (int i = 0; i < std::clamp(profile.endBlockCount, 0, kEndBlockMax); ++i) {
        const auto at = static_cast<std::size_t>(i);
        reading.endBlockLines[at] = Decoded(profile.endBlockLines[at]);
    }
    TakeIdentity(reading, profile.rule, profile.idLineNumber);
    reading.replies = DecodedReplyRule(profile.replies);
    return reading;
}

ReadingRule ReadingRuleOf(const LogHeader& header)
{
    ReadingRule reading;
    reading.marker = header.postMarker;
    reading.idLineNumber = header.idLineNumber;
    reading.keptLines = header.keptLines;
    reading.droppedLines = header.droppedLines;
    reading.replacementText = header.replacementText;
    reading.endBlockCount = header.endBlockCount;
    reading.endBlockLines = header.endBlockLines;
    // The header's identity texts are decoded here, unlike its other texts, so header.rule has to
    // hold them in stored form.
    TakeIdentity(reading, header.rule, header.idLineNumber);
    reading.replies = header.replies;
    return reading;
}

ReplyRule DecodedReplyRule(const ReplyRule& stored)
{
    // Every text the table's rows keep in the reply rule, so that a new key is decoded too.
    BoardProfile profile;
    // The rows' slots functions take a whole BoardProfile, so the rule is placed in a scratch one
    // to be reached through them.
    profile.replies = stored;
    const void* begin = &profile.replies;
    const void* end = &profile.replies + 1;
    const std::less<const void*> before;
    for (const ProfileKey& key : kProfileKeys) {
        // Must come before texts[0] below: the rows for numbers and choices have an empty span of
        // texts.
        if (key.kind != SettingKind::Text) {
            continue;
        }
        LineBuffer& text = key.slots(profile).texts[0];
        const void* at = &text;
        // Keeps to the texts that lie inside `replies`: the row for postMarker points elsewhere in
        // the scratch profile and is passed by. std::less is used because the built-in < gives no
        // dependable order for pointers into unrelated objects.
        if (!before(at, begin) && before(at, end)) {
            DecodeProfileText(text);
        }
    }
    return profile.replies;
}

bool LineBegins(std::string_view line, std::string_view pattern, bool ignoreCase)
{
    return ignoreCase ? StartsWithIgnoringCase(line, pattern) : StartsWith(line, pattern);
}

std::string JoinedReplyStart(const ReplyRule& replies)
{
    // Both parts are needed; an empty result tells ReadPostsInLines that there are no joined
    // replies to split at. A boundary "<hr>" and a start "<div" give "<hr><div".
    if (replies.boundary.empty() || replies.replyStart.empty()) {
        return {};
    }
    return std::string(replies.boundary.view()) + std::string(replies.replyStart.view());
}

void ReadPostsInLines(TextReader& page, const ReadingRule& rule)
{
    const ReplyRule& replies = rule.replies;
    // `patterns` holds a view into this string, so it has to live until SplitBefore has been
    // called.
    const std::string joined = replies.perPost ? JoinedReplyStart(replies) : std::string();
    if (!rule.postsInLines && joined.empty()) {
        return;
    }
    // Room for the larger of two cases: with perPost the joined text, the marker, the end block
    // and three reply texts; without it the marker, the end block and the begin-with texts. The
    // first fits only while kIdentityLinesMax is at least 3, and a pattern added below needs its
    // place here.
    std::array<std::string_view, 2 + kEndBlockMax + kIdentityLinesMax> patterns{};
    std::size_t count = 0;
    if (!joined.empty()) {
        patterns[count++] = joined;
    }
    if (rule.postsInLines) {
        patterns[count++] = rule.marker.view();
        // Every end-block line, so that an end block within one line follows line by line.
        for (std::size_t i = 0;
             i < static_cast<std::size_t>(std::clamp(rule.endBlockCount, 0, kEndBlockMax)); ++i) {
            patterns[count++] = rule.endBlockLines[i].view();
        }
        if (replies.perPost) {
            // A thread's posts go by their numbers: what opens or ends a reply, not the
            // begin-with texts, cuts its line.
            for (const LineBuffer* text :
                 {&replies.replyStart, &replies.replyEnd, &replies.hiddenStart}) {
                patterns[count++] = text->view();
            }
        } else {
            for (std::size_t i = 0; i < static_cast<std::size_t>(rule.startCount); ++i) {
                patterns[count++] = rule.starts[i].view();
            }
        }
    }
    // Only the filled part is passed, so the unused empty views at the end are never taken as
    // patterns.
    page.SplitBefore(std::span(patterns).first(count), rule.ignoreCase);
}

bool DroppedByStart(const ReadingRule& rule, std::string_view line)
{
    // The first match decides, and a rule without such texts drops nothing.
    for (std::size_t i = 0; i < static_cast<std::size_t>(rule.dropCount); ++i) {
        if (LineBegins(line, rule.drops[i].view(), rule.ignoreCase)) {
            return true;
        }
    }
    return false;
}

}  // namespace tarvoli
