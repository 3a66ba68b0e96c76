/*
 * Converts a Windows-style filter string, in which names and patterns alternate between bars, into
 * the list that QFileDialog takes.
 */
#include "platform/qt/name_filters.h"

#include <QString>

namespace tarvoli::qt {
namespace {

QString QtPatterns(const QString& patterns)
{
    QStringList out;
    for (const QString& pattern : patterns.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        out << (trimmed == QStringLiteral("*.*") ? QStringLiteral("*") : trimmed);
    }
    return out.join(u' ');
}

}  // namespace

QStringList NameFiltersOf(std::string_view filter)
{
    const QString text = QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size()));
    // The closing "||" leaves empty parts at the end; a pair needs both halves.
    const QStringList parts = text.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // "All(*.*)|*.*||" splits into "All(*.*)", "*.*", "" and "": the first pair makes a filter
        // and the empty second pair ends the loop.
        if (parts[i].isEmpty() && parts[i + 1].isEmpty()) {
            break;
        }
        filters << parts[i] + QStringLiteral(" (") + QtPatterns(parts[i + 1]) + u')';
    }
    return filters;
}

}  // namespace tarvoli::qt
