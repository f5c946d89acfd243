#pragma once

#include "controls/DateEdit.h"
#include "forms/C_Print_Form7.h"
#include "reports/reception_monitoring/Statements.h"

#include <QPointer>
#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPrinter;
class QRadioButton;

namespace database {
class Connection;
}

namespace reception_monitoring {
class Template;
class TableFiles;
} // namespace reception_monitoring

// The parameter window of "R01 - Monitoramento de Recebimento de Animais - Etapa Curral": the
// user picks a production line and a slaughter date, may type an observation, chooses how the
// permits are listed and how the rows are ordered, and presses Visualiza or Imprime. Both buttons
// run B_VisualizaClick through the print-form base's guard.
//
// The window runs its statements on the library's connection as it was when the window was
// created; once the library has let that connection go (LibExit), a run fails with a message
// instead of reaching for it.
class TF_RMonitoramentoDiarioRastreabilidadeV8 : public TCF_Print_Form7
{
    Q_OBJECT

public:
    explicit TF_RMonitoramentoDiarioRastreabilidadeV8(QWidget *parent = nullptr);
    ~TF_RMonitoramentoDiarioRastreabilidadeV8() override;

    QLabel *Label1 = nullptr;
    QComboBox *DBLookupComboBoxLinha = nullptr;
    QLabel *Label2 = nullptr;
    // Takes a whole date typed after a click or Tab; a typing that is no date refuses the run.
    controls::DateEdit *cxDateEditDataAbate = nullptr;
    QLabel *lblObservacao = nullptr;
    QPlainTextEdit *mmObservacao = nullptr;
    QLabel *Label3 = nullptr;
    QRadioButton *rbGTAFaixa = nullptr;
    QRadioButton *RbGTANumeroSerie = nullptr;
    QLabel *Label4 = nullptr;
    QFrame *pnlOrdem = nullptr;
    QRadioButton *rbOrdemLote = nullptr;
    QRadioButton *rbOrdemDataChegada = nullptr;

    void FormShow(QObject *Sender);
    // The one run of both buttons: statements, switches, then preview or printer.
    void B_VisualizaClick(QObject *Sender) override;

    // The line combo box's key value: the selected line's id, 0 when nothing is selected.
    double keyValueLinha() const;
    // What the controls hold for a run.
    reception_monitoring::RunParameters parametros() const;

    bool ImprimiDataEmissao = false;
    reception_monitoring::Template &template_() { return *m_template; }
    reception_monitoring::Statements *statements() { return m_statements.get(); }

    // Chooses the printer before Imprime prints, given the page count; false prints nothing. The
    // default shows the print dialog. Tests replace it.
    using PrinterChooser = std::function<bool(QPrinter &printer, int pageCount)>;
    void setPrinterChooser(PrinterChooser chooser);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *addLabel(const QString &name, const QString &caption, int top);
    QRadioButton *addRadio(QWidget *parent, const QString &name, const QString &caption,
                           const QRect &geometry);
    database::Connection &connection();
    void Imprime();

    QPointer<database::Connection> m_connection;
    std::unique_ptr<reception_monitoring::Statements> m_statements;
    std::unique_ptr<reception_monitoring::Template> m_template;
    // The run whose legends the summary band reads again.
    reception_monitoring::RunParameters m_parametrosDaExecucao;
    // The preview's save of the run's rows and legends as a workbook or CSV.
    std::unique_ptr<reception_monitoring::TableFiles> m_tabelas;
    PrinterChooser m_printerChooser;
};
