#include "mapping/UMapeamentoDadosParaJSON.h"

#include <array>
#include <initializer_list>

std::unique_ptr<TListaMapeamento> MapaLoteAbate;
std::unique_ptr<TListaMapeamento> MapaNotaFiscalProdutor;
std::unique_ptr<TListaMapeamento> MapaClassificacaoCarcaca;
std::unique_ptr<TListaMapeamento> MapaPesagemCarcacaLote;
std::unique_ptr<TListaMapeamento> MapaPesagemCarcaca;
std::unique_ptr<TListaMapeamento> MapaCarcacaLote;
std::unique_ptr<TListaMapeamento> MapaVinculoFornecedor;
std::unique_ptr<TListaMapeamento> MapaLadoCarcaca;

TListaMapeamento::~TListaMapeamento()
{
    // Entries go first, in list order, then the list's own storage. An entry's destructor cannot
    // throw, so freeing one never keeps the rest from being freed.
    for (Item &item : FItems)
        item.entry.reset();
}

void TListaMapeamento::Add(const QString &text, std::unique_ptr<TDeDadosParaJSON> entry)
{
    FItems.push_back({text, std::move(entry)});
}

namespace {

struct Linha
{
    const char *coluna;
    TJSONTipoCampo tipo;
    const char *chave;
};

std::unique_ptr<TListaMapeamento> criaLista(std::initializer_list<Linha> linhas)
{
    auto lista = std::make_unique<TListaMapeamento>();
    for (const Linha &linha : linhas) {
        const QString coluna = QString::fromLatin1(linha.coluna);
        lista->Add(coluna, std::make_unique<TDeDadosParaJSON>(
                               coluna, QString::fromLatin1(linha.chave), linha.tipo));
    }
    return lista;
}

// The lists in the order they are filled and released.
std::array<std::unique_ptr<TListaMapeamento> *, 8> listas()
{
    return {&MapaLoteAbate,          &MapaNotaFiscalProdutor, &MapaClassificacaoCarcaca,
            &MapaPesagemCarcacaLote, &MapaPesagemCarcaca,     &MapaCarcacaLote,
            &MapaVinculoFornecedor,  &MapaLadoCarcaca};
}

constexpr TJSONTipoCampo tpString = TJSONTipoCampo::tpString;
constexpr TJSONTipoCampo tpNumeric = TJSONTipoCampo::tpNumeric;
constexpr TJSONTipoCampo tpInteger = TJSONTipoCampo::tpInteger;
constexpr TJSONTipoCampo tpDate = TJSONTipoCampo::tpDate;

// The registry lives as long as the library is loaded: built by the module's static
// initialisation, released when the module is unloaded. It is defined after the lists, so it is
// destroyed before them and releases them in its own order.
struct Registro
{
    Registro() { mapping::loadRegistry(); }
    ~Registro() { mapping::releaseRegistry(); }
};
const Registro registro;

} // namespace

namespace mapping {

void loadRegistry()
{
    if (MapaLoteAbate)
        return;

    // A slaughter lot as received, with the farm ("faz_") and the producer ("prod_"). A blank
    // column name marks a key that no column feeds.
    MapaLoteAbate = criaLista({
        {"NUMERO_ORDEM_PRODUCAO", tpString, "nr_op"},
        {"DATA_ABATE", tpDate, "dt_abate"},
        {"CNPJ_FRIGORIFICO", tpString, "cnpj_emp_destino"},
        {"PROPRIEDADE_RURAL", tpString, "faz_nome"},
        {"NUMERO_CAR", tpString, "faz_num_car"},
        {"INCRA", tpString, "faz_num_incra"},
        {" ", tpString, "faz_num_lar_lau"},
        {" ", tpString, "faz_num_licenca_ambiental"},
        {" ", tpString, "faz_num_licenca_operacao"},
        {"NIRF", tpString, "faz_num_nirf"},
        {" ", tpString, "faz_num_sisbov"},
        {"PROPRIEDADE_ENDERECO", tpString, "faz_endereco"},
        {"PROPRIEDADE_CIDADE", tpString, "faz_cidade"},
        {"PROPRIEDADE_ESTADO", tpString, "faz_estado"},
        {"PROPRIEDADE_CEP", tpString, "faz_cep"},
        {"ID_LOTE_ECOTRACE", tpString, "nr_lote_abate"},
        {"SEQUENCIA", tpString, "nr_escala_abate"},
        {"SEQUENCIA_INICIAL_LOTE", tpString, "nr_seq_abate"},
        {"CURRAIS", tpString, "nr_currais"},
        {"SIGLA", tpString, "mercado"},
        {"QUANTIDADE", tpInteger, "qtde"},
        {"ESPECIE", tpString, "tipo_animal"},
        {"GTAS", tpString, "gtas"},
        {"NOME_PRODUTOR", tpString, "prod_nome_razaosocial"},
        {"CNPJ_PROPRIEDADE", tpString, "prod_cpf_cnpj"},
        {"INSCRICAO_PRODUTOR", tpString, "prod_num_ie"},
        {"NUMERO_RG", tpString, "prod_rg"},
        {"RG_ORGAO_EMISSOR", tpString, "prod_rg_orgaoemissor"},
        {"DATA_NASCIMENTO_FORNECEDOR", tpDate, "prod_dt_nascimento"},
        {"ENDERECO", tpString, "prod_endereco"},
        {"CIDADE", tpString, "prod_cidade"},
        {"UF", tpString, "prod_estado"},
        {"CEP", tpString, "prod_cep"},
        {"E_MAIL", tpString, "prod_email"},
        {" ", tpDate, "dt_alteracao_escala"},
        {"NUMERO_MONITORAMENTO_TAC", tpString, "id_monitoramento"},
    });
    // The producer's invoice.
    MapaNotaFiscalProdutor = criaLista({
        {"CHAVE_ACESSO", tpString, "chave"},
        {"NUMERO_NOTA_FISCAL_PRODUTOR", tpString, "numero"},
        {"SERIE", tpString, "serie"},
    });
    // The classification of one carcass.
    MapaClassificacaoCarcaca = criaLista({
        {"id_acabamento", tpInteger, "in_id_acabamento"},
        {"id_conformacao", tpInteger, "in_id_conformacao"},
        {"id_contusao", tpInteger, "in_flag_contusao"},
        {"data_abate", tpDate, "in_dt_abate"},
        {"id_destino_abate", tpInteger, "in_id_destino_abate"},
        {"id_destino_mercado", tpNumeric, "in_id_destino_mercado"},
        {"st_genero_animal", tpString, "in_st_genero_animal"},
        {"st_forn_cpf_cnpj", tpString, "in_st_forn_cpf_cnpj"},
        {"id_escala_abate", tpInteger, "in_nr_escala_abate"},
        {"id_empresa_abate", tpString, "in_id_empresa_abate"},
        {"st_forn_ie", tpString, "in_st_forn_ie"},
        {"id_status_integracao", tpInteger, "in_id_status_integracao"},
        {"nr_banda", tpInteger, "in_nr_banda"},
        {"id_maturidade", tpInteger, "in_id_maturidade"},
        {"nr_lote_abate", tpString, "in_nr_lote_abate"},
        {"id_raca", tpInteger, "in_id_raca"},
        {"nr_sequencial", tpInteger, "in_nr_sequencial"},
        {"nr_sequencial_final", tpInteger, "in_nr_sequencial_final"},
        {"st_sisbov", tpString, "in_st_sisbov"},
        {"st_chip", tpString, "in_st_chip"},
        {"peso", tpNumeric, "in_peso"},
        {"in_dif", tpString, "in_dif"},
        {"cod_barra_ind", tpString, "in_cod_barra_ind"},
    });
    // A carcass weighing with its lot.
    MapaPesagemCarcacaLote = criaLista({
        {"DATA_ABATE", tpDate, "in_dt_abate"},
        {"SEQUENCIA", tpInteger, "in_nr_sequencial"},
        {"CARCACA", tpInteger, "in_nr_banda"},
        {"PESO", tpNumeric, "in_peso"},
        {"ID_LOTE_ECOTRACE", tpString, "in_nr_lote_abate"},
    });
    // A carcass weighing without the lot.
    MapaPesagemCarcaca = criaLista({
        {"DATA_ABATE", tpDate, "in_dt_abate"},
        {"SEQUENCIA", tpInteger, "in_nr_sequencial"},
        {"CARCACA", tpInteger, "in_nr_banda"},
        {"PESO", tpNumeric, "in_peso"},
    });
    // A carcass with its lot, without weight.
    MapaCarcacaLote = criaLista({
        {"DATA_ABATE", tpDate, "in_dt_abate"},
        {"SEQUENCIA", tpInteger, "in_nr_sequencial"},
        {"CARCACA", tpInteger, "in_nr_banda"},
        {"ID_LOTE_ECOTRACE", tpString, "in_nr_lote_abate"},
    });
    // A range of slaughter sequence numbers with its supplier, invoices, lot and schedule.
    MapaVinculoFornecedor = criaLista({
        {"data_abate", tpDate, "v_dt_abate"},
        {"st_forn_cpf_cnpj", tpString, "v_forn_cpf_cnpj"},
        {"st_forn_ie", tpString, "v_forn_ie"},
        {"forn_nfs", tpString, "v_forn_nfes"},
        {"nr_lote_abate", tpString, "v_nr_lote_abate"},
        {"nr_sequencial", tpInteger, "v_nr_sequencial"},
        {"nr_sequencial_final", tpInteger, "v_nr_sequencial_final"},
        {"id_escala_abate", tpInteger, "v_nr_escala_abate"},
    });
    // One side of a carcass.
    MapaLadoCarcaca = criaLista({
        {"dt_abate", tpDate, "in_dt_abate"},
        {"nr_sequencial", tpInteger, "in_nr_sequencial"},
        {"nr_lote_abate", tpString, "in_nr_lote_abate"},
        {"nr_lado", tpInteger, "in_nr_lado"},
    });
}

void releaseRegistry()
{
    for (std::unique_ptr<TListaMapeamento> *lista : listas())
        lista->reset();
}

} // namespace mapping
