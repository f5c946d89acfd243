// The print-form base's ready-made preview lives with the preview window, so that the form
// framework needs neither the window nor the report engine.
#include "forms/C_Print_Form7.h"
#include "preview/U_Preview7.h"

#include <memory>

void TCF_Print_Form7::Preview(QObject *, engine::Report &Report, preview::TableFileWriter *Tables)
{
    // Freed once the pending events are handled, on every path.
    const auto release = [](TCF_Preview7 *window) { window->deleteLater(); };
    std::unique_ptr<TCF_Preview7, decltype(release)> preview(new TCF_Preview7(this), release);
    CF_Preview7 = preview.get();
    preview->setTableFileWriter(Tables);
    preview->Execute(Report);
}
