#include "DemoLibrary.h"
#include "FormTestTools.h"
#include "PageText.h"
#include "ReadBack.h"
#include "SmallDisk.h"

#include "database/U_Global_Library.h"
#include "engine/Devices.h"
#include "engine/Elements.h"
#include "engine/Layout.h"
#include "engine/Viewer.h"
#include "preview/U_Preview7.h"
#include "reports/reception_monitoring/Tables.h"
#include "reports/reception_monitoring/Template.h"
#include "reports/reception_monitoring/U_RMonitoramentoDiarioRastreabilidadeV8.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cerrno>
#include <optional>

namespace {

using Form = TF_RMonitoramentoDiarioRastreabilidadeV8;

// The form with its run counted and its printer replaced: Imprime lays the report out and hands
// it to a chooser that only notes the page count.
class CountingForm : public Form
{
public:
    void B_VisualizaClick(QObject *Sender) override
    {
        ++runs;
        if (duringRun)
            duringRun();
        Form::B_VisualizaClick(Sender);
    }
    int runs = 0;
    std::function<void()> duringRun;
};

// The form with the slaughter date of each run that got past its checks.
class RecordingForm : public Form
{
public:
    void B_VisualizaClick(QObject *Sender) override
    {
        Form::B_VisualizaClick(Sender);
        ranWith << parametros().dataAbate;
    }
    QList<QDate> ranWith;
};

using TableType = TCF_Preview7::TableType;

} // namespace

// The parameter form on the demo plant: its controls, what a run reads from them, the switches a
// run sets, the guard during a preview, and errors.
class ReportFormTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DemoLibrary> m_demo;

    // Runs line 1 on 08/12/2026 into the preview and saves it there as file in that type;
    // returns the error boxes shown.
    QStringList saveFromThePreview(const QString &file, engine::PdfFormat format, TableType table)
    {
        Form form;
        form.show();
        selectLine(form, 1);
        form.cxDateEditDataAbate->setDate(QDate(2026, 12, 8));
        Errors errors;
        bool saved = false;
        whenPreviewShows([&] {
            TCF_Preview7 &preview = *CF_Preview7;
            // Saved once the first page shows; the window closes in any case, so that a failure
            // cannot leave the test waiting on it.
            for (int waited = 0; preview.ppViewer1->AbsolutePageNo() != 1 && waited < 10000;
                 waited += 10)
                QTest::qWait(10);
            preview.setPdfFileChooser([&](QWidget *, const QString &, const QString &) {
                return TCF_Preview7::PdfFileChoice{file, format, table};
            });
            preview.B_SalvarPdf->click();
            saved = true;
            preview.B_Sair->click();
        });
        form.B_Visualiza->click();
        return saved ? errors.texts : QStringList{QStringLiteral("no preview")};
    }

    // Imprime without a printer: the chooser refuses, after the report has been laid out.
    static void noPrinter(Form &form, int *pages = nullptr)
    {
        form.setPrinterChooser([pages](QPrinter &, int count) {
            if (pages)
                *pages = count;
            return false;
        });
    }

private slots:
    void initTestCase()
    {
        m_demo = std::make_unique<DemoLibrary>();
        m_demo->plant.exec(
            QStringLiteral("ALTER TABLE navro_pec.parametros DROP CONSTRAINT IF EXISTS "
                           "parametros_data_emissao_relatorio_check"));
        Global_Library = &m_demo->module;
    }
    void cleanupTestCase()
    {
        Global_Library = nullptr;
        m_demo.reset();
    }

    void controlsAsDesigned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("line caption") << "Label1"
                                      << "Linha Produção" << QRect(5, 87, 100, 13);
        QTest::newRow("line list") << "DBLookupComboBoxLinha"
                                   << "" << QRect(111, 84, 353, 21);
        QTest::newRow("date caption") << "Label2"
                                      << "Data do Abate" << QRect(5, 114, 100, 13);
        QTest::newRow("date") << "cxDateEditDataAbate"
                              << "" << QRect(111, 110, 140, 21);
        QTest::newRow("observation caption") << "lblObservacao"
                                             << "Observação" << QRect(5, 137, 100, 13);
        QTest::newRow("observation") << "mmObservacao"
                                     << "" << QRect(111, 139, 391, 81);
        QTest::newRow("permit caption") << "Label3"
                                        << "Exibir GTA" << QRect(5, 234, 100, 13);
        QTest::newRow("by range") << "rbGTAFaixa"
                                  << "Por Faixa" << QRect(112, 233, 81, 17);
        QTest::newRow("by number") << "RbGTANumeroSerie"
                                   << "Por Número e Série" << QRect(192, 233, 169, 17);
        QTest::newRow("order caption") << "Label4"
                                       << "Ordenação" << QRect(5, 263, 100, 13);
        QTest::newRow("order panel") << "pnlOrdem"
                                     << "" << QRect(111, 256, 391, 30);
        QTest::newRow("by lot") << "rbOrdemLote"
                                << "Por Lote" << QRect(0, 7, 81, 17);
        QTest::newRow("by arrival") << "rbOrdemDataChegada"
                                    << "Por Data de Chegada" << QRect(81, 7, 169, 17);
    }
    void controlsAsDesigned()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRect, geometry);
        Form form;
        QCOMPARE(form.windowTitle(),
                 QStringLiteral("R01 - Monitoramento de Recebimento de Animais - Etapa Curral"));
        QCOMPARE(form.size(), QSize(554, 346));
        auto *control = form.findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), geometry);
        if (auto *label = qobject_cast<QLabel *>(control)) {
            QCOMPARE(label->text(), caption);
            QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        } else if (auto *radio = qobject_cast<QRadioButton *>(control)) {
            QCOMPARE(radio->text(), caption);
        }
    }

    void tabOrderAndExclusiveRadioPairs()
    {
        Form form;
        QStringList order;
        const QStringList wanted{
            "DBLookupComboBoxLinha", "cxDateEditDataAbate", "mmObservacao",      "rbGTAFaixa",
            "RbGTANumeroSerie",      "rbOrdemLote",         "rbOrdemDataChegada"};
        for (QWidget *w = form.DBLookupComboBoxLinha; order.size() < wanted.size();
             w = w->nextInFocusChain()) {
            if (wanted.contains(w->objectName()) && !order.contains(w->objectName()))
                order << w->objectName();
        }
        QCOMPARE(order, wanted);
        QCOMPARE(form.cxDateEditDataAbate->displayFormat(), QStringLiteral("dd/MM/yyyy"));
        QVERIFY(form.cxDateEditDataAbate->calendarPopup());
        // Checking one radio of a pair leaves the other pair alone.
        form.rbGTAFaixa->setChecked(true);
        QVERIFY(!form.RbGTANumeroSerie->isChecked());
        QVERIFY(form.rbOrdemLote->isChecked());
        form.rbOrdemDataChegada->setChecked(true);
        QVERIFY(!form.rbOrdemLote->isChecked());
        QVERIFY(form.rbGTAFaixa->isChecked());
    }

    void defaultsOnShow()
    {
        Form form;
        form.show();
        QCOMPARE(form.cxDateEditDataAbate->date(), QDate::currentDate());
        // The current company's lines come first: line 1 of company 1.
        QCOMPARE(form.keyValueLinha(), 1.0);
        QCOMPARE(form.DBLookupComboBoxLinha->count(), 3);
        QVERIFY(!form.DBLookupComboBoxLinha->currentText().isEmpty());
        QVERIFY(form.RbGTANumeroSerie->isChecked());
        QVERIFY(form.rbOrdemLote->isChecked());
        QVERIFY(form.mmObservacao->toPlainText().isEmpty());
        QVERIFY(!form.ImprimiDataEmissao);
    }

    void tabLeavesTheObservation()
    {
        Form form;
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.mmObservacao->setFocus();
        QTest::keyClicks(form.mmObservacao, QStringLiteral("Lote 3"));
        QTest::keyClick(form.mmObservacao, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.RbGTANumeroSerie);
        QTest::keyClick(form.RbGTANumeroSerie, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), form.mmObservacao);
        QTest::keyClick(form.mmObservacao, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), form.cxDateEditDataAbate);
        // No tab character reached the text that prints.
        QCOMPARE(form.mmObservacao->toPlainText(), QStringLiteral("Lote 3"));
    }

    // Each radio pair is one stop in the tab order, at its checked button; the date box is one
    // stop too, whichever part of the date Tab enters it on.
    void tabStopsOfTheForm_data()
    {
        QTest::addColumn<QString>("checked"); // the radios checked beforehand
        QTest::addColumn<QStringList>("forward");
        const QStringList defaults{"DBLookupComboBoxLinha", "cxDateEditDataAbate", "mmObservacao",
                                   "RbGTANumeroSerie", "rbOrdemLote"};
        QTest::newRow("the defaults") << "" << defaults;
        QTest::newRow("por faixa, por data de chegada")
            << "rbGTAFaixa rbOrdemDataChegada"
            << QStringList{"DBLookupComboBoxLinha", "cxDateEditDataAbate", "mmObservacao",
                           "rbGTAFaixa", "rbOrdemDataChegada"};
    }
    void tabStopsOfTheForm()
    {
        QFETCH(QString, checked);
        QFETCH(QStringList, forward);
        Form form;
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        for (const QString &name : checked.split(QChar(' '), Qt::SkipEmptyParts))
            form.findChild<QRadioButton *>(name)->setChecked(true);
        form.DBLookupComboBoxLinha->setFocus(Qt::OtherFocusReason);
        QStringList stops{QApplication::focusWidget()->objectName()};
        while (stops.size() < forward.size()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            stops << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(stops, forward);
        QStringList back{QApplication::focusWidget()->objectName()};
        while (back.size() < forward.size()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            back.prepend(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(back, forward);
    }

    // The arrow keys move within a pair, wrapping round, and check the button they move to; the
    // other pair stays as it was. Space on the button Tab reached changes nothing.
    void keysWithinARadioPair_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("left") << "RbGTANumeroSerie" << int(Qt::Key_Left) << "rbGTAFaixa";
        QTest::newRow("up") << "RbGTANumeroSerie" << int(Qt::Key_Up) << "rbGTAFaixa";
        QTest::newRow("right wraps round")
            << "RbGTANumeroSerie" << int(Qt::Key_Right) << "rbGTAFaixa";
        QTest::newRow("down wraps round")
            << "RbGTANumeroSerie" << int(Qt::Key_Down) << "rbGTAFaixa";
        QTest::newRow("right in the order pair")
            << "rbOrdemLote" << int(Qt::Key_Right) << "rbOrdemDataChegada";
        QTest::newRow("space") << "RbGTANumeroSerie" << int(Qt::Key_Space) << "RbGTANumeroSerie";
    }
    void keysWithinARadioPair()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        Form form;
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Reached by Tab, as the user comes to it.
        QWidget *before = from == QLatin1String("rbOrdemLote")
                              ? static_cast<QWidget *>(form.RbGTANumeroSerie)
                              : form.mmObservacao;
        before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), from);

        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));

        auto *reached = form.findChild<QRadioButton *>(to);
        QCOMPARE(QApplication::focusWidget(), reached);
        QVERIFY(reached->isChecked());
        const bool gtaPair =
            to == QLatin1String("rbGTAFaixa") || to == QLatin1String("RbGTANumeroSerie");
        QCOMPARE(form.RbGTANumeroSerie->isChecked(),
                 !gtaPair || to == QLatin1String("RbGTANumeroSerie"));
        QCOMPARE(form.rbOrdemLote->isChecked(), to != QLatin1String("rbOrdemDataChegada"));
        // The pair's tab stop is the button now checked.
        form.mmObservacao->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(form.mmObservacao, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.rbGTAFaixa->isChecked()
                                                  ? static_cast<QWidget *>(form.rbGTAFaixa)
                                                  : form.RbGTANumeroSerie);
    }

    // The report prints the observation as typed: a no-break space stays one (and is text for the
    // blank test), line breaks stay line breaks.
    void observationAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("block");
        QTest::newRow("a no-break space") << QStringLiteral("\u00a0") << true;
        QTest::newRow("words joined by one") << QStringLiteral("Lote\u00a03") << true;
        QTest::newRow("two lines") << QStringLiteral("Lote 3\nCurral 7") << true;
        QTest::newRow("blanks and line breaks") << QStringLiteral(" \n \t") << false;
    }
    void observationAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, block);
        Form form;
        form.mmObservacao->setPlainText(typed);
        const QString printed = form.template_().observacao();
        QCOMPARE(printed, typed);
        QCOMPARE(reception_monitoring::temCaractereVisivel(printed), block);
    }

    void restoreFromTheTaskBarKeepsTheChoices()
    {
        Form form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QDate chosen(2026, 12, 8);
        form.cxDateEditDataAbate->setDate(chosen);
        form.DBLookupComboBoxLinha->setCurrentIndex(1);
        const double line = form.keyValueLinha();
        QVERIFY(line != 1.0);
        // Minimised to the task bar and restored: the window system shows it again.
        form.setWindowState(Qt::WindowMinimized);
        QCoreApplication::processEvents();
        form.setWindowState(Qt::WindowNoState);
        QCoreApplication::processEvents();
        QVERIFY(form.isVisible());
        QCOMPARE(form.cxDateEditDataAbate->date(), chosen);
        QCOMPARE(form.keyValueLinha(), line);
        // Shown again by its own code after a hide, the form starts over as on its first show.
        form.hide();
        form.show();
        QCOMPARE(form.cxDateEditDataAbate->date(), QDate::currentDate());
        QCOMPARE(form.keyValueLinha(), 1.0);
    }

    // The user types the date into the field after a click, select-all or Tab, and presses a
    // button: a whole date runs the report with it; a date typed in part, or one that does not
    // exist, is refused with a message that names the field, and the field has the focus back.
    void typingTheDate_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QDate>("date"); // of the run; none when refused
        QTest::addColumn<QString>("message");
        const QDate typed(2026, 12, 8);
        QTest::newRow("click, with slashes") << "click"
                                             << "08/12/2026"
                                             << "Imprime" << typed << "";
        QTest::newRow("click, without slashes") << "click"
                                                << "08122026"
                                                << "Visualiza" << typed << "";
        QTest::newRow("select all, then type") << "select all"
                                               << "08122026"
                                               << "Imprime" << typed << "";
        QTest::newRow("Tab in, then type") << "tab"
                                           << "08/12/2026"
                                           << "Visualiza" << typed << "";
        QTest::newRow("half typed, Visualiza")
            << "tab"
            << "08/1"
            << "Visualiza" << QDate()
            << "Data incompleta em \"Data do Abate\": \"08/1\". Digite a data no formato "
               "dd/mm/aaaa.";
        QTest::newRow("half typed, Imprime")
            << "click"
            << "0812"
            << "Imprime" << QDate()
            << "Data incompleta em \"Data do Abate\": \"08/12\". Digite a data no formato "
               "dd/mm/aaaa.";
        // A whole date that does not exist is no fault of the form it was typed in.
        QTest::newRow("impossible, Visualiza")
            << "click"
            << "31/02/2026"
            << "Visualiza" << QDate()
            << "Data inválida em \"Data do Abate\": \"31/02/2026\". Fevereiro de 2026 não tem "
               "o dia 31.";
        QTest::newRow("impossible, Imprime")
            << "tab"
            << "31022026"
            << "Imprime" << QDate()
            << "Data inválida em \"Data do Abate\": \"31/02/2026\". Fevereiro de 2026 não tem "
               "o dia 31.";
    }
    void typingTheDate()
    {
        QFETCH(QString, how);
        QFETCH(QString, keys);
        QFETCH(QString, button);
        QFETCH(QDate, date);
        QFETCH(QString, message);
        RecordingForm form;
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        noPrinter(form);
        controls::DateEdit *field = form.cxDateEditDataAbate;
        auto *text = field->findChild<QLineEdit *>();
        QVERIFY(text);
        // Into the month of the date the field shows.
        const QPoint inTheText(text->width() / 4, text->height() / 2);
        if (how == QLatin1String("tab")) {
            form.DBLookupComboBoxLinha->setFocus();
            QTest::keyClick(form.DBLookupComboBoxLinha, Qt::Key_Tab);
        } else {
            QTest::mouseClick(text, Qt::LeftButton, {}, inTheText);
            if (how == QLatin1String("select all"))
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        }
        QCOMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(field, keys);

        Errors errors;
        int previews = 0;
        QTimer closer;
        closer.setInterval(10);
        connect(&closer, &QTimer::timeout, [&previews] {
            if (CF_Preview7 && CF_Preview7->isVisible()) {
                ++previews;
                CF_Preview7->B_Sair->click();
            }
        });
        closer.start();
        QToolButton *pressed =
            button == QLatin1String("Visualiza") ? form.B_Visualiza : form.B_Imprime;
        pressed->click();
        if (date.isValid()) {
            QCOMPARE(errors.texts, QStringList());
            QCOMPARE(form.ranWith, QList<QDate>{date});
            QCOMPARE(previews, pressed == form.B_Visualiza ? 1 : 0);
            return;
        }
        QCOMPARE(errors.texts, QStringList{message});
        QVERIFY(form.ranWith.isEmpty());
        QCOMPARE(previews, 0);
        // The refused typing stays, selected in the field that has the focus again: the next
        // date typed replaces it, and the next press runs with it.
        QCOMPARE(QApplication::focusWidget(), field);
        QVERIFY(field->hasTypedText());
        QCOMPARE(text->selectedText(), text->text());
        QTest::keyClicks(field, QStringLiteral("08122026"));
        pressed->click();
        QCOMPARE(errors.texts.size(), 1);
        QCOMPARE(form.ranWith, QList<QDate>{QDate(2026, 12, 8)});
    }

    void emptyLineListGivesKeyZero()
    {
        // A plant without production lines.
        PlantDatabase empty;
        TGlobal_Library module;
        module.DBXConnection->setParameters(empty.parameters("1"));
        Global_Library = &module;
        Form form;
        Global_Library = &m_demo->module;
        form.show();
        QCOMPARE(form.DBLookupComboBoxLinha->count(), 0);
        QCOMPARE(form.keyValueLinha(), 0.0);
        QVERIFY(form.DBLookupComboBoxLinha->currentText().isEmpty());
    }

    void runReadsTheControls_data()
    {
        QTest::addColumn<bool>("faixa");
        QTest::addColumn<bool>("chegada");
        QTest::newRow("número e série, por lote") << false << false;
        QTest::newRow("número e série, por chegada") << false << true;
        QTest::newRow("faixa, por lote") << true << false;
        QTest::newRow("faixa, por chegada") << true << true;
    }
    void runReadsTheControls()
    {
        QFETCH(bool, faixa);
        QFETCH(bool, chegada);
        Form form;
        form.show();
        noPrinter(form);
        form.cxDateEditDataAbate->setDate(QDate(2026, 12, 8));
        (faixa ? form.rbGTAFaixa : form.RbGTANumeroSerie)->setChecked(true);
        (chegada ? form.rbOrdemDataChegada : form.rbOrdemLote)->setChecked(true);
        const reception_monitoring::RunParameters p = form.parametros();
        QCOMPARE(p.idLinhaProducao, 1.0);
        QCOMPARE(p.dataAbate, QDate(2026, 12, 8));
        QCOMPARE(p.gtaPorNumeroSerie, !faixa);
        QCOMPARE(p.ordemDataChegada, chegada);

        form.B_Imprime->click();
        // The rows are those of the same parameters run directly.
        reception_monitoring::Statements direct(m_demo->connection());
        direct.openLinhaProducao();
        direct.run(p);
        const auto &rows = *form.statements()->relatorio();
        QCOMPARE(rows.rowCount(), direct.relatorio()->rowCount());
        const int sequence = rows.column(QStringLiteral("SEQUENCIA"));
        for (qsizetype row = 0; row < rows.rowCount(); ++row)
            QCOMPARE(rows.value(row, sequence), direct.relatorio()->value(row, sequence));
        // The row rules follow the permit mode.
        reception_monitoring::Template &t = form.template_();
        QCOMPARE(t.ppLineDivideGTA->visible, !faixa);
        QCOMPARE(t.ppLineLeft->visible, faixa);
        QCOMPARE(t.ppLineRigth->visible, faixa);
    }

    void emissionFollowsTheSelectedLinesCompany_data()
    {
        QTest::addColumn<QString>("value"); // of company 2, whose line is 5
        QTest::addColumn<bool>("emission");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("null") << "NULL" << false;
        QTest::newRow("2") << "2" << false;
        QTest::newRow("no row") << "" << false;
    }
    void emissionFollowsTheSelectedLinesCompany()
    {
        QFETCH(QString, value);
        QFETCH(bool, emission);
        m_demo->plant.exec(
            QStringLiteral("DELETE FROM navro_pec.parametros WHERE codigo_empresa = 2"));
        if (!value.isEmpty())
            m_demo->plant.exec(
                QStringLiteral("INSERT INTO navro_pec.parametros "
                               "(codigo_empresa, data_emissao_relatorio) VALUES (2, %1)")
                    .arg(value));
        // The current company (1) prints the date; the selected line's company decides.
        m_demo->plant.exec(
            QStringLiteral("UPDATE navro_pec.parametros SET data_emissao_relatorio = "
                           "%1 WHERE codigo_empresa = 1")
                .arg(emission ? 0 : 1));
        Form form;
        form.show();
        selectLine(form, 5);
        form.cxDateEditDataAbate->setDate(QDate(2026, 12, 8));
        QPrinter *used = nullptr;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("r01.pdf"));
        form.setPrinterChooser([&](QPrinter &printer, int) {
            used = &printer;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        Errors errors;
        form.B_Imprime->click();
        QCOMPARE(errors.texts, QStringList());
        QVERIFY(used);
        QCOMPARE(form.ImprimiDataEmissao, emission);
        // Printed: the footer of every page says so, or none does.
        const auto document = engine::Layout::generate(*form.template_().ppRelatorio);
        QVERIFY(document->pages.size() >= 2);
        for (const auto &page : document->pages)
            QCOMPARE(pageTexts(*page).contains(QStringLiteral("Emissão:")), emission);
        QVERIFY(QFileInfo(pdf).size() > 0);
    }

    // Imprime's print dialog proposes "Report.pdf" in the documents folder; choosing the file
    // output writes the report with its properties: title, line and date, user, emission time,
    // also for a day without lots.
    void imprimeToAFileCarriesTheReportsProperties_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("hasLots");
        QTest::newRow("day with lots") << QDate(2026, 12, 8) << true;
        QTest::newRow("day without lots") << QDate(2026, 12, 9) << false;
    }
    void imprimeToAFileCarriesTheReportsProperties()
    {
        QFETCH(QDate, date);
        QFETCH(bool, hasLots);
        Form form;
        form.show();
        selectLine(form, 5);
        form.cxDateEditDataAbate->setDate(date);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("r01.pdf"));
        QString proposed;
        form.setPrinterChooser([&](QPrinter &printer, int) {
            proposed = printer.outputFileName();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        Errors errors;
        form.B_Imprime->click();
        QCOMPARE(errors.texts, QStringList());
        QCOMPARE(proposed, engine::documentsFile(QStringLiteral("Report.pdf")));
        QProcess pdfinfo;
        pdfinfo.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(pdfinfo.waitForFinished(30000));
        const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
        const auto field = [&info](const char *name) {
            const auto m =
                QRegularExpression(QStringLiteral("^%1:\\s+(.*)$").arg(QLatin1String(name)),
                                   QRegularExpression::MultilineOption)
                    .match(info);
            return m.hasMatch() ? m.captured(1).trimmed() : QString();
        };
        // The line as the report rows name it, the login user as they print it.
        const QString line = m_demo->plant
                                 .scalar(QStringLiteral("SELECT concat(id_linha_producao, ' - ', "
                                                        "descricao) FROM navro_pcp.linha_producao "
                                                        "WHERE id_linha_producao = 5"))
                                 .toString();
        const QString user = m_demo->plant.userName();
        const engine::RowSource &rows = *form.template_().ppRelatorio->source;
        QCOMPARE(rows.rowCount() > 0, hasLots);
        if (hasLots) {
            const auto first = [&rows](const char *column) {
                return rows.value(0, rows.column(QLatin1String(column))).toString().trimmed();
            };
            QCOMPARE(first("LINHA_PRODUCAO"), line);
            QCOMPARE(first("USUARIO"), user);
        }
        QVERIFY(!line.isEmpty() && !user.isEmpty());
        QCOMPARE(field("Title"), reception_monitoring::tituloDoRelatorio);
        QCOMPARE(field("Subject"), QStringLiteral("Linha Produção: %1 - Data do Abate: %2")
                                       .arg(line, date.toString(QStringLiteral("dd/MM/yyyy"))));
        QCOMPARE(field("Author"), user);
        QVERIFY2(!field("CreationDate").isEmpty(), qPrintable(info));
    }

    // "Salvar PDF" of the report's preview, in each of its types, for line 1 on 08/12/2026: the
    // PDFs of the pages, and the rows with both legends as report-host's export writes them for
    // the same day (the same CSV bytes, the same sheets and cells).
    void previewSavesEachFileType_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("table");
        QTest::addColumn<QString>("exportOption");
        QTest::newRow("PDF") << "dia.pdf" << int(engine::PdfFormat::Plain) << int(TableType::None)
                             << "";
        QTest::newRow("PDF/A (arquivo)")
            << "dia-arquivo.pdf" << int(engine::PdfFormat::Archive) << int(TableType::None) << "";
        QTest::newRow("Pasta de trabalho (.xlsx)")
            << "dia.xlsx" << int(engine::PdfFormat::Plain) << int(TableType::Workbook) << "--xlsx";
        QTest::newRow("CSV") << "dia.csv" << int(engine::PdfFormat::Plain) << int(TableType::Csv)
                             << "--csv";
    }
    void previewSavesEachFileType()
    {
        QFETCH(QString, fileName);
        QFETCH(int, format);
        QFETCH(int, table);
        QFETCH(QString, exportOption);
        QTemporaryDir dir;
        const QString file = dir.filePath(fileName);
        QCOMPARE(saveFromThePreview(file, engine::PdfFormat(format), TableType(table)),
                 QStringList());

        if (TableType(table) == TableType::None) {
            const QByteArray pdf = readBytes(file);
            QVERIFY(pdf.startsWith("%PDF-"));
            QCOMPARE(pdf.contains("<pdfaid:part>1</pdfaid:part>"),
                     engine::PdfFormat(format) == engine::PdfFormat::Archive);
            return;
        }
        QTemporaryDir hostDir;
        const QString exported = hostDir.filePath(fileName);
        QProcess host;
        host.start(qEnvironmentVariable("NAVRO_BINARY_DIR") + "/tools/report-host",
                   {"export", "--connection",
                    writeConnectionFile(hostDir.path(), m_demo->plant.connectionText()), "--line",
                    "1", "--date", "2026-12-08", exportOption, exported});
        QVERIFY(host.waitForFinished(120000));
        QVERIFY2(host.exitCode() == 0, host.readAllStandardError().constData());
        if (TableType(table) == TableType::Csv) {
            const QStringList saved = reception_monitoring::csvFiles(file);
            const QStringList hosts = reception_monitoring::csvFiles(exported);
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
                     (QStringList{"dia-habilitacoes.csv", "dia-motivos.csv", "dia.csv"}));
            for (int i = 0; i < saved.size(); ++i) {
                QVERIFY2(readBytes(saved.at(i)).size() > 0, qPrintable(saved.at(i)));
                QCOMPARE(readBytes(saved.at(i)), readBytes(hosts.at(i)));
            }
            QVERIFY(readBytes(file).startsWith("GTA,EMPRESA,CODIGO_EMPRESA,"));
            return;
        }
        for (const char *member :
             {"xl/workbook.xml", "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml",
              "xl/worksheets/sheet3.xml", "xl/sharedStrings.xml", "xl/styles.xml"}) {
            const QByteArray ours = archiveMember(file, QLatin1String(member));
            QVERIFY2(!ours.isEmpty(), member);
            QCOMPARE(ours, archiveMember(exported, QLatin1String(member)));
        }
        QVERIFY(archiveMember(file, QStringLiteral("xl/workbook.xml"))
                    .contains("<sheet name=\"Habilitações\" sheetId=\"2\""));
    }

    void previewSaveOntoAFullDiskKeepsTheEarlierFiles_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<bool>("fullDevice");
        QTest::newRow("CSV on a full disk") << int(TableType::Csv) << false;
        QTest::newRow("CSV on /dev/full") << int(TableType::Csv) << true;
        QTest::newRow("xlsx on a full disk") << int(TableType::Workbook) << false;
        QTest::newRow("xlsx on /dev/full") << int(TableType::Workbook) << true;
    }
    // Saving the tables onto a full stick: one error box with the file and the cause, and the
    // files saved there before (all three CSV files of the day) are as they were, nothing beside.
    void previewSaveOntoAFullDiskKeepsTheEarlierFiles()
    {
        QFETCH(int, table);
        QFETCH(bool, fullDevice);
        std::optional<SmallDisk> disk;
        QString file = QStringLiteral("/dev/full");
        QStringList earlier;
        if (fullDevice) {
            if (!QFile::exists(file))
                QSKIP("no /dev/full here");
        } else {
            disk.emplace();
            if (!disk->isMounted())
                QSKIP("cannot mount a small file system of our own (needs root)");
            file = disk->filePath(TableType(table) == TableType::Csv ? "dia.csv" : "dia.xlsx");
            earlier = TableType(table) == TableType::Csv ? reception_monitoring::csvFiles(file)
                                                         : QStringList{file};
            for (const QString &path : std::as_const(earlier)) {
                QFile earlierFile(path);
                QVERIFY(earlierFile.open(QIODevice::WriteOnly));
                earlierFile.write("salvo antes: " + path.toUtf8());
            }
            disk->fill();
        }
        const QStringList errors =
            saveFromThePreview(file, engine::PdfFormat::Plain, TableType(table));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                             .arg(file, qt_error_string(ENOSPC))),
                 qPrintable(errors.first()));
        if (fullDevice) {
            QVERIFY(!QFileInfo(file).isFile());
            QVERIFY(!QFile::exists(QStringLiteral("/dev/full-habilitacoes")));
            return;
        }
        QStringList names;
        for (const QString &path : std::as_const(earlier)) {
            QCOMPARE(readBytes(path), "salvo antes: " + path.toUtf8());
            names << QFileInfo(path).fileName();
        }
        names.sort();
        QCOMPARE(disk->files(), names);
    }

    void guardRefusesASecondPressDuringThePreview()
    {
        CountingForm form;
        form.show();
        form.cxDateEditDataAbate->setDate(QDate(2026, 12, 8));
        Errors errors;
        bool refused = false;
        whenPreviewShows([&] {
            // By button and by accelerator's programmatic click alike.
            form.B_Visualiza->click();
            form.B_Imprime->click();
            refused = form.runs == 1;
            CF_Preview7->B_Sair->click();
        });
        form.B_Visualiza->click();
        QVERIFY(refused);
        QCOMPARE(form.runs, 1);
        QCOMPARE(errors.texts, QStringList());
        // The preview was released with the form as its owner's child, and the next press runs.
        QTRY_VERIFY(CF_Preview7.isNull());
        noPrinter(form);
        form.B_Imprime->click();
        QCOMPARE(form.runs, 2);
    }

    void statementErrorLeavesTheFormUsable()
    {
        Form form;
        form.show();
        noPrinter(form);
        Errors errors;
        m_demo->plant.exec(
            QStringLiteral("ALTER TABLE navro_pec.parametros RENAME TO parametros_x"));
        form.B_Imprime->click();
        m_demo->plant.exec(
            QStringLiteral("ALTER TABLE navro_pec.parametros_x RENAME TO parametros"));
        QCOMPARE(errors.texts.size(), 1);
        QVERIFY2(errors.texts.front().contains(QStringLiteral("parametros")),
                 qPrintable(errors.texts.front()));
        int pages = 0;
        noPrinter(form, &pages);
        form.B_Imprime->click();
        QCOMPARE(errors.texts.size(), 1);
        QVERIFY(pages >= 1);
    }

    void runAfterTheConnectionIsGoneFailsClearly()
    {
        PlantDatabase plant;
        auto module = std::make_unique<TGlobal_Library>();
        module->DBXConnection->setParameters(plant.parameters("1"));
        Global_Library = module.get();
        Form form;
        form.show();
        // What LibExit does: the data module and its connection go, the window stays.
        Global_Library = nullptr;
        module.reset();
        Errors errors;
        form.B_Visualiza->click();
        form.B_Imprime->click();
        Global_Library = &m_demo->module;
        QCOMPARE(errors.texts.size(), 2);
        QVERIFY2(errors.texts.front().startsWith(QStringLiteral("Sem conexão")),
                 qPrintable(errors.texts.front()));
        QVERIFY(CF_Preview7.isNull());
    }
};

QTEST_MAIN(ReportFormTest)
#include "ReportFormTest.moc"
