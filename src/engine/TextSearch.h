#pragma once

#include "engine/Page.h"

#include <QRectF>
#include <QString>
#include <QStringView>
#include <vector>

namespace engine {

// One place a searched text was found: characters of a text drawn on a page.
struct TextMatch
{
    int page = 0;          // from 1
    quint32 primitive = 0; // index in the page's display list
    qsizetype from = 0;    // in the text as drawn
    qsizetype length = 0;
    bool operator==(const TextMatch &) const = default;
};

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
    // A page's texts as one string of search keys, each text's key after a separator that no
    // search key holds, so that no match runs from one text into the next.
    struct PageKeys
    {
        QString keys;
        struct Text
        {
            qsizetype start;
            quint32 primitive;
            // Where each key character came from; empty when character i came from i.
            std::vector<qsizetype> origins;
        };
        std::vector<Text> texts;
    };
    static PageKeys keysOf(const Page &page);
    void searchPage(int pageNumber);

    QString m_text;
    QString m_needle;
    std::vector<PageKeys> m_pages;
    std::vector<TextMatch> m_matches;
};

// The box a match covers on its page, in micrometres: from the baseline's ascent to its
// descent, within what shows of its text.
QRectF matchBox(const Document &document, const TextMatch &match);

} // namespace engine
