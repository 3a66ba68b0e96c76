/*
 * Breaks a button's text in three steps: a paragraph is cut into pieces, the pieces are packed
 * greedily into lines, and a line that is still too wide is cut between characters. Each line feed
 * starts a separate paragraph. Widths come from the caller's font metrics, so the result suits
 * only a button drawn in that font.
 */
#include "platform/qt/button_text.h"

#include <QStringList>

namespace tarvoli::qt {
namespace {

bool IsWide(QChar c)
{
    return c.unicode() >= 0x2E80;
}

// Pieces that a line may not be broken inside.
QStringList Pieces(const QString& paragraph)
{
    QStringList pieces;
    QString latin;
    const auto flush = [&] {
        if (!latin.isEmpty()) {
            pieces << latin;
        }
        latin.clear();
    };
    for (QChar c : paragraph) {
        if (IsWide(c)) {
            flush();
            pieces << QString(c);
        } else if (c == u' ') {
            // The space stays at the end of its piece, so joining the pieces gives the text back:
            // "Open (all)" becomes "Open " and "(all)".
            latin += c;
            flush();
        } else {
            if (c == u'(') {
                flush();
            }
            latin += c;
        }
    }
    flush();
    return pieces;
}

QString WrapParagraph(const QString& paragraph, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    QString line;
    for (const QString& piece : Pieces(paragraph)) {
        if (line.isEmpty() || metrics.horizontalAdvance(line + piece) <= width) {
            line += piece;
            continue;
        }
        lines << line.trimmed();
        line = piece;
    }
    // An empty paragraph has no pieces but still gives one empty line, so blank lines survive.
    if (!line.isEmpty() || lines.isEmpty()) {
        lines << line.trimmed();
    }
    // A piece wider than the button is broken where it runs out of room.
    QStringList out;
    for (const QString& l : lines) {
        QString rest = l;
        while (rest.size() > 1 && metrics.horizontalAdvance(rest) > width) {
            // At least one character is taken each round, so the loop ends even when the width is
            // zero or negative.
            qsizetype fit = rest.size() - 1;
            while (fit > 1 && metrics.horizontalAdvance(rest.left(fit)) > width) {
                --fit;
            }
            out << rest.left(fit);
            rest = rest.mid(fit);
        }
        out << rest;
    }
    return out.join(u'\n');
}

}  // namespace

QString WrapButtonText(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList paragraphs;
    for (const QString& paragraph : text.split(u'\n')) {
        paragraphs << WrapParagraph(paragraph, metrics, width);
    }
    return paragraphs.join(u'\n');
}

}  // namespace tarvoli::qt
