// Opens the page viewer on a made-up daily report so that a person can page through it:
// Page Up/Down turn pages, Home/End go to the first and last page, + and - zoom, W shows the
// page width, P the whole page, Esc cancels the generation.
#include "SyntheticReport.h"

#include "engine/Viewer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

namespace {

class DemoWindow : public QMainWindow
{
public:
    explicit DemoWindow(int rows) : m_report(synthetic::makeReport(synthetic::makeRows(rows)))
    {
        setWindowTitle(QStringLiteral("Visualização - demonstração do motor de relatórios"));
        m_viewer = new engine::Viewer(this);
        setCentralWidget(m_viewer);
        auto *status = new QLabel(this);
        statusBar()->addWidget(status);
        connect(m_viewer, &engine::Viewer::statusChanged, status,
                [this, status] { status->setText(m_viewer->Status()); });
        m_viewer->setReport(m_report.get());
        resize(1100, 800);
    }

    void generate() { m_viewer->PrintToDevices(); }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        switch (event->key()) {
        case Qt::Key_PageDown:
            m_viewer->NextPage();
            break;
        case Qt::Key_PageUp:
            m_viewer->PriorPage();
            break;
        case Qt::Key_Home:
            m_viewer->FirstPage();
            break;
        case Qt::Key_End:
            m_viewer->LastPage();
            break;
        case Qt::Key_Plus:
            m_viewer->setZoomPercentage(m_viewer->zoomPercentage() + 25);
            break;
        case Qt::Key_Minus:
            m_viewer->setZoomPercentage(m_viewer->zoomPercentage() - 25);
            break;
        case Qt::Key_W:
            m_viewer->setZoomSetting(engine::Viewer::ZoomSetting::PageWidth);
            break;
        case Qt::Key_P:
            m_viewer->setZoomSetting(engine::Viewer::ZoomSetting::WholePage);
            break;
        case Qt::Key_Escape:
            m_viewer->Cancel();
            break;
        case Qt::Key_Down:
            m_viewer->setVerticalPosition(m_viewer->verticalPosition() +
                                          m_viewer->verticalIncrement());
            break;
        case Qt::Key_Up:
            m_viewer->setVerticalPosition(m_viewer->verticalPosition() -
                                          m_viewer->verticalIncrement());
            break;
        default:
            QMainWindow::keyPressEvent(event);
        }
    }

private:
    std::unique_ptr<engine::Report> m_report;
    engine::Viewer *m_viewer;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2000;
    DemoWindow window(rows > 0 ? rows : 2000);
    window.show();
    window.generate();
    return app.exec();
}
