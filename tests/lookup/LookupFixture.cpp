#include "LookupFixture.h"
#include "forms/MemoryDataSet.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>

LookupFixture::LookupFixture() : m_plant(std::make_unique<PlantDatabase>())
{
    m_plant->exec(QStringLiteral(
        "CREATE SCHEMA lookup_test;"
        "CREATE TABLE lookup_test.pessoa (codigo integer PRIMARY KEY, nome varchar(40), "
        "ativo integer NOT NULL);"
        "INSERT INTO lookup_test.pessoa VALUES (1, 'ANA SILVA', 1), (2, 'BRUNO SOUZA', 1), "
        "(3, 'CARLA SOUZA', 0), (4, 'abc minusculo', 1), (5, NULL, 1), "
        "(6, 'x'' OR ''1''=''1', 1), (7, '100% puro', 1), (8, 'A_B', 1), (9, 'AXB', 1), "
        "(10, 'DANI SOUZA', 0);"
        "CREATE TABLE lookup_test.medida (codigo numeric(10) PRIMARY KEY, valor numeric(10, 2), "
        "dia date, momento timestamp);"
        "INSERT INTO lookup_test.medida VALUES "
        "(100000, 5.00, '2024-12-08', '2024-12-08 14:30:05'), "
        "(2000000, 1234567.80, '2025-01-31', '2025-01-31 00:00:00'), "
        "(123456, 0.20, '2024-12-18', '2024-12-01 08:12:00');"
        "GRANT USAGE ON SCHEMA lookup_test TO navro_user;"
        "GRANT SELECT ON lookup_test.pessoa, lookup_test.medida TO navro_user;"));
    m_module = std::make_unique<TGlobal_Library>();
    m_module->DBXConnection->setParameters(m_plant->parameters());
    m_module->DBXConnection->open();
    Global_Library = m_module.get();
    m_previousPresenter =
        platform::setErrorPresenter([this](const QString &text) { m_messages << text; });
}

LookupFixture::~LookupFixture()
{
    platform::setErrorPresenter(m_previousPresenter);
    Global_Library = nullptr;
    m_module.reset();
}

QStringList LookupFixture::takeMessages()
{
    return std::exchange(m_messages, {});
}

int LookupFixture::personCount()
{
    return m_plant->scalar(QStringLiteral("SELECT count(*) FROM lookup_test.pessoa")).toInt();
}

QList<int> codes(const forms::MemoryDataSet &data)
{
    QList<int> result;
    for (int row = 0; row < data.recordCount(); ++row)
        result << data.value(row, QStringLiteral("codigo")).toInt();
    return result;
}

WhenShown::WhenShown(QDialog &dialog, std::function<void()> action)
    : m_dialog(dialog), m_action(std::move(action))
{
    m_dialog.installEventFilter(this);
}

WhenShown::~WhenShown()
{
    m_dialog.removeEventFilter(this);
}

bool WhenShown::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_dialog && event->type() == QEvent::Show && !m_scheduled) {
        m_scheduled = true;
        QTimer::singleShot(0, this, [this] {
            m_action();
            if (m_dialog.isVisible())
                m_dialog.reject();
        });
    }
    return QObject::eventFilter(watched, event);
}

void closeNextMessageBox(QString &text)
{
    QTimer::singleShot(0, [&text] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
        }
    });
}
