#pragma once

#include "mapping/UDeDadosParaJSON.h"

#include <QString>
#include <memory>
#include <vector>

// An ordered list of mapping entries, each item under its column name. Items keep the order in
// which they were added, and the same column name may occur more than once (blank names do).
// The list owns its entries.
class TListaMapeamento
{
public:
    TListaMapeamento() = default;
    ~TListaMapeamento();
    TListaMapeamento(const TListaMapeamento &) = delete;
    TListaMapeamento &operator=(const TListaMapeamento &) = delete;

    void Add(const QString &text, std::unique_ptr<TDeDadosParaJSON> entry);

    qsizetype Count() const { return qsizetype(FItems.size()); }
    // The item's text: the entry's column name as it was added.
    const QString &Strings(qsizetype index) const { return FItems.at(size_t(index)).text; }
    const TDeDadosParaJSON &Objects(qsizetype index) const
    {
        return *FItems.at(size_t(index)).entry;
    }

private:
    struct Item
    {
        QString text;
        std::unique_ptr<TDeDadosParaJSON> entry;
    };
    std::vector<Item> FItems;
};

// The eight column-to-key tables of the traceability platform's records. They exist from the
// moment the library is loaded until it is unloaded; outside that time they are empty pointers.
extern std::unique_ptr<TListaMapeamento> MapaLoteAbate;            // slaughter lot
extern std::unique_ptr<TListaMapeamento> MapaNotaFiscalProdutor;   // producer's invoice
extern std::unique_ptr<TListaMapeamento> MapaClassificacaoCarcaca; // carcass classification
extern std::unique_ptr<TListaMapeamento> MapaPesagemCarcacaLote;   // weighing with the lot
extern std::unique_ptr<TListaMapeamento> MapaPesagemCarcaca;       // weighing without the lot
extern std::unique_ptr<TListaMapeamento> MapaCarcacaLote;          // carcass with its lot
extern std::unique_ptr<TListaMapeamento> MapaVinculoFornecedor;    // sequence range and supplier
extern std::unique_ptr<TListaMapeamento> MapaLadoCarcaca;          // one side of a carcass

namespace mapping {

// Fills the eight lists, in their fixed order; does nothing when they are already there. Loading
// the library does this before any export can run.
void loadRegistry();

// Frees the eight lists in the order they were filled, each entry in list order before its list,
// and clears their references. Unloading the library does this.
void releaseRegistry();

} // namespace mapping
