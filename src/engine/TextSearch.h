#pragma once

#include "engine/Page.h"

#include <QRectF>
#include <QString>
#include <QStringView>
#include <vector>

namespace engine {

// One place a searched text was found: characters of a text drawn on a page, or of the lines of
// one drawn text that follow each other there (see TextJoin).
struct TextMatch
{
    int page = 0;          // from 1
    quint32 primitive = 0; // index in the page's display list of the text it starts in
    qsizetype from = 0;    // in that text as drawn
    qsizetype length = 0;  // of that text
    // The text it ends in, and where it ends there: primitive itself and from + length for a
    // match inside one text. The texts between are covered whole.
    quint32 lastPrimitive = 0;
    qsizetype lastEnd = 0;
    bool operator==(const TextMatch &) const = default;
};

// The characters a match covers of one of the texts it runs over.
struct TextPart
{
    quint32 primitive = 0;
    qsizetype from = 0;
    qsizetype length = 0;
};
// What a match covers of each text, in the order of the lines.
std::vector<TextPart> matchParts(const Document &document, const TextMatch &match);

// A text as the search compares it: lower case, accents dropped ("São" -> "sao"), every run of
// white space one space. When origins is given, it receives for every character of the result
// the index in text of the character it came from.
QString searchKey(QStringView text, std::vector<qsizetype> *origins = nullptr);

// Finds a text in the texts drawn on the pages of one document: in the display lists, what the
// pages print (a text cut at its box holds only what shows of it), never by drawing again.
// Pages are looked at as they are laid out, each once; their texts are reduced to search keys
// the first time and kept, so a new search text runs over the kept keys only.
class TextSearch
{
public:
    // The text to find; one of white space only finds nothing.
    void setText(const QString &text);
    const QString &text() const { return m_text; }
    bool isActive() const { return !m_needle.isEmpty(); }

    // Looks in the pages of document not looked at yet; pages are never laid out again, so
    // those seen keep their matches. True when matches were added.
    bool update(const Document &document);
    // Forgets the pages (a new generation): the next update starts from page 1.
    void reset();

    // In the order of the pages, and on a page from top to bottom, left to right.
    const std::vector<TextMatch> &matches() const { return m_matches; }
    // The range of matches on that page, as indexes into matches().
    std::pair<qsizetype, qsizetype> matchesOnPage(int page) const;

private:
    // A page's texts as one string of search keys, each drawn text's key after a separator that
    // no search key holds, so that no match runs from one text into the next. The lines of one
    // drawn text follow each other in its key, joined as they go on from each other.
    struct PageKeys
    {
        QString keys;
        // One line, in the order of the keys.
        struct Text
        {
            qsizetype start;
            quint32 primitive;
            qsizetype size; // of the text as drawn
            // Where each key character came from; empty when character i came from i.
            std::vector<qsizetype> origins;
        };
        std::vector<Text> texts;
    };
    // Where a key character of a line came from in its text.
    static qsizetype originOf(const PageKeys::Text &text, qsizetype at);
    static PageKeys keysOf(const Page &page);
    void searchPage(int pageNumber);

    QString m_text;
    QString m_needle;
    std::vector<PageKeys> m_pages;
    std::vector<TextMatch> m_matches;
};

// The boxes a match covers on its page, one a line, in micrometres: from the baseline's ascent
// to its descent, within what shows of its text.
std::vector<QRectF> matchBoxes(const Document &document, const TextMatch &match);
// The box that holds all of them.
QRectF matchBox(const Document &document, const TextMatch &match);

} // namespace engine
