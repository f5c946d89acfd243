#pragma once

#include "engine/Page.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <vector>

// Reading laid-out pages back in tests: the texts of a page with where they start and end.
struct PlacedText
{
    QString text;
    double left = 0, right = 0, baseline = 0; // millimetres from the page's corner
};

inline std::vector<PlacedText> placedTexts(const engine::Page &page)
{
    std::vector<PlacedText> result;
    for (const engine::Primitive &p : page.primitives()) {
        if (p.kind == engine::Primitive::Kind::Text)
            result.push_back({page.text(p), p.x / 1000.0, (p.x + p.w) / 1000.0, p.y / 1000.0});
    }
    return result;
}

inline QStringList pageTexts(const engine::Page &page)
{
    QStringList result;
    for (const PlacedText &t : placedTexts(page))
        result << t.text;
    return result;
}

// The texts that start inside a column, from top to bottom.
inline std::vector<PlacedText> textsInColumn(const engine::Page &page, double left, double right)
{
    std::vector<PlacedText> result;
    for (const PlacedText &t : placedTexts(page)) {
        if (t.left >= left && t.left < right)
            result.push_back(t);
    }
    return result;
}

// Reading a PDF back: the words that poppler's pdftotext finds on each page, with their boxes.
constexpr double millimetresPerPoint = 25.4 / 72.0;

struct Word
{
    QString text;
    double left, top, right, bottom; // millimetres from the paper's corner
};

// The words of each page of a PDF, as pdftotext finds them.
inline QList<QList<Word>> pdfWords(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"
        "([^<]*)</word>"));
    QList<QList<Word>> pages;
    for (const QString &page : html.split(QStringLiteral("<page "), Qt::SkipEmptyParts)) {
        if (!page.contains(QStringLiteral("<word")))
            continue;
        QList<Word> words;
        for (auto it = word.globalMatch(page); it.hasNext();) {
            const auto m = it.next();
            QString text = m.captured(5);
            text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            words.append({text, m.captured(1).toDouble() * millimetresPerPoint,
                          m.captured(2).toDouble() * millimetresPerPoint,
                          m.captured(3).toDouble() * millimetresPerPoint,
                          m.captured(4).toDouble() * millimetresPerPoint});
        }
        pages << words;
    }
    return pages;
}
