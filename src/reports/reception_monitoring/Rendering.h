#pragma once

#include "engine/Page.h"
#include "reports/reception_monitoring/Statements.h"

#include <QString>
#include <functional>
#include <memory>

namespace database {
class Connection;
}

namespace reception_monitoring {

// The pages of one run laid out without any window, as the preview shows them: the template and
// print-time rules of the parameter form over statements that have just run (Statements::run),
// with that run's emission switch and observation text. The summary reopens the legends, as it
// does when the form prints. pageDone, when given, hears the number of pages laid out so far
// after each page.
std::shared_ptr<engine::Document> layOutReport(database::Connection &connection,
                                               Statements &statements,
                                               const RunParameters &parameters,
                                               bool imprimiDataEmissao, const QString &observacao,
                                               const std::function<void(int pages)> &pageDone = {});

} // namespace reception_monitoring
