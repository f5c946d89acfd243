#pragma once

#include "engine/BandSequence.h"

#include <memory>

namespace engine {

// Places the frames of a band sequence onto pages: each page opens with the report's header and
// footer, takes frames while they fit its body and closes when the next one does not. A group
// kept together starts a new page when it would fit on a fresh one but not on the rest of this
// one; a frame taller than a whole page goes on in the pages after it, and so does the summary
// when it does not fit the rest of its page.
class Pagination
{
public:
    Pagination(Report &report, RowContext &rows, WritingContext &writing, Document &document,
               BandSequence &sequence)
        : m_report(report), m_rows(rows), m_writing(writing), m_document(document),
          m_sequence(sequence)
    {}

    // Takes the frame at the front of the queue onto the page being filled.
    void placeFront();
    // Adds the page being filled to the document, if one is open.
    void closePage();
    int nextPageNumber() const { return int(m_document.pages.size()) + 1; }

private:
    void openPage(qsizetype row);
    void openPageFor(qsizetype row);
    Length groupHeight(int level, Length limit);
    void place(Frame &frame);
    void placeSplit(Frame &frame);
    Length cutAbove(const Frame &frame, Length from, Length limit) const;
    Length breakAbove(const Spans &keptTogether, Length from, Length cut) const;
    Length nextPrintedFrom(const Page &content, Length cut) const;
    Length textTop(const Primitive &p) const;
    // True when p went into the slice; a text goes on from the text before it only when that
    // one went too.
    bool copySlice(const Page &content, const Primitive &p, Length from, Length to, Page &slice,
                   bool textBeforeCopied) const;

    Report &m_report;
    RowContext &m_rows;
    WritingContext &m_writing;
    Document &m_document;
    BandSequence &m_sequence;

    std::unique_ptr<Page> m_page;
    Length m_cursor = 0;
    Length m_bodyBottom = 0;
    bool m_pageHasBody = false;
    // The body height of the page being filled, when it was still empty.
    Length m_freshBody = 0;
};

} // namespace engine
