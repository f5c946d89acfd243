#pragma once

#include "engine/BandWriter.h"

namespace engine {

// Writes a sub-report printing inside a band: its title, a detail band per row of its own rows
// and its summary, stacked into one block as tall as they are. A sub-report without rows prints
// nothing. The spans of its bands, each kept whole by a page break, go to bands when given.
Page writeSubReport(WritingContext &writing, Report &sub, Length width, int pageNumber,
                    Spans *bands = nullptr);

} // namespace engine
