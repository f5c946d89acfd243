-- The plant's registers and its reception, lot and slaughter tables, as the reception monitoring
-- report reads them. Loaded after 010_navro.sql, as the superuser; every object belongs to
-- navro_owner.
--
-- Oracle's VARCHAR2 cannot hold an empty string (it becomes NULL), and the report's statements
-- rely on that: every text column refuses '' so that the stand-in behaves the same.
-- Oracle DATE columns that carry a time of day are timestamp(0); pure dates are date.

SET ROLE navro_owner;

-- The company's inspection number and seat, printed in the report's header when the line has none.
ALTER TABLE navro_fis.empresa
    ADD COLUMN sif    varchar(10) CHECK (sif <> ''),
    ADD COLUMN cidade varchar(60) CHECK (cidade <> ''),
    ADD COLUMN uf     varchar(2) CHECK (uf <> '');

-- Cities and postal codes.
CREATE TABLE navro_fin.cidade (
    id_cidade numeric(10) PRIMARY KEY,
    descricao varchar(60) NOT NULL CHECK (descricao <> ''),
    uf        varchar(2) NOT NULL CHECK (uf <> '')
);

-- A postal code may lack its city while the register is being completed.
CREATE TABLE navro_fin.cep (
    cep           varchar(8) PRIMARY KEY CHECK (cep ~ '^[0-9]{8}$'),
    logradouro    varchar(100) CHECK (logradouro <> ''),
    codigo_cidade numeric(10) REFERENCES navro_fin.cidade
);
CREATE INDEX cep_codigo_cidade ON navro_fin.cep (codigo_cidade);

-- Business partners: cattle owners, assessors (buying agents) and others.
CREATE TABLE navro_ven.entidade (
    id_entidade numeric(10) PRIMARY KEY,
    nome        varchar(100) NOT NULL CHECK (nome <> ''),
    cpf_cnpj    varchar(14) CHECK (cpf_cnpj ~ '^[0-9]{11}([0-9]{3})?$'),
    tipo        varchar(1) NOT NULL DEFAULT 'P' CHECK (tipo IN ('P', 'A', 'O')) -- pecuarista, assessor, outro
);

-- Production lines of the plant. tipo_processo: M = slaughter (matança), D = boning (desossa),
-- I = industrialised products.
CREATE TABLE navro_pcp.linha_producao (
    id_linha_producao numeric(10) PRIMARY KEY,
    codigo_empresa    numeric(10) NOT NULL REFERENCES navro_fis.empresa,
    descricao         varchar(60) NOT NULL CHECK (descricao <> ''),
    ativa             numeric(1) NOT NULL DEFAULT 1 CHECK (ativa IN (0, 1)),
    tipo_processo     varchar(1) NOT NULL CHECK (tipo_processo <> ''),
    sif               varchar(10) CHECK (sif <> ''),
    local_producao    varchar(60) CHECK (local_producao <> '')
);
CREATE INDEX linha_producao_empresa ON navro_pcp.linha_producao (codigo_empresa);

-- Rural properties (farms). The postal code is not a foreign key: registers imported from the
-- purchase department may name a code that the postal-code table does not hold yet.
CREATE TABLE navro_pec.propriedade_rural (
    id_propriedade_rural     numeric(10) PRIMARY KEY,
    descricao                varchar(100) NOT NULL CHECK (descricao <> ''),
    cep                      varchar(8) CHECK (cep <> ''),
    inscricao_estadual       varchar(20) CHECK (inscricao_estadual <> ''),
    id_entidade_proprietario numeric(10) REFERENCES navro_ven.entidade
);
CREATE INDEX propriedade_rural_cep ON navro_pec.propriedade_rural (cep);

-- Kinds of cattle received, each of one sex (M, F).
CREATE TABLE navro_pec.especie_gado (
    id_especie_gado numeric(10) PRIMARY KEY,
    descricao       varchar(40) NOT NULL CHECK (descricao <> ''),
    sexo            varchar(1) CHECK (sexo <> '')
);

-- Slaughter destinations (habilitações): the market a carcass may go to. A destination without
-- traceability classification does not take part in traceability; the priority orders the
-- destinations (lowest first) and may be missing.
CREATE TABLE navro_pec.destino_abate (
    id_destino_abate               numeric(10) PRIMARY KEY,
    sigla                          varchar(10) NOT NULL UNIQUE CHECK (sigla <> ''),
    descricao                      varchar(60) NOT NULL CHECK (descricao <> ''),
    prioridade                     numeric(3),
    classificacao_rastreabilidade  varchar(20) CHECK (classificacao_rastreabilidade <> '')
);

-- Reasons why an animal or a permit loses its destination. VISIB_CURRAL = 1 when the pen staff
-- sees the reason (it appears on the pen-stage reports).
CREATE TABLE navro_pec.motivo_desclassificacao (
    codigo       numeric(5) PRIMARY KEY,
    sigla        varchar(10) NOT NULL UNIQUE CHECK (sigla <> ''),
    descricao    varchar(100) NOT NULL CHECK (descricao <> ''),
    visib_curral numeric(1) NOT NULL DEFAULT 1 CHECK (visib_curral IN (0, 1))
);

CREATE TABLE navro_pec.motivo_abate_sanitario (
    id_motivo_abate_sanitario numeric(10) PRIMARY KEY,
    descricao                 varchar(100) NOT NULL CHECK (descricao <> '')
);

-- Cattle purchase orders: one purchase from one owner, slaughtered on one line.
CREATE TABLE navro_pec.ordem_compra_gado (
    id_ordem_compra_gado     numeric(10) PRIMARY KEY,
    codigo_empresa           numeric(10) NOT NULL REFERENCES navro_fis.empresa,
    id_linha_producao        numeric(10) NOT NULL REFERENCES navro_pcp.linha_producao,
    id_entidade_proprietario numeric(10) REFERENCES navro_ven.entidade,
    id_entidade_acessor      numeric(10) REFERENCES navro_ven.entidade,
    id_propriedade_rural     numeric(10) REFERENCES navro_pec.propriedade_rural,
    data_ordem               date NOT NULL,
    quantidade_prevista      numeric(5)
);
CREATE INDEX ordem_compra_gado_linha ON navro_pec.ordem_compra_gado (id_linha_producao);

-- Slaughter lots: the animals of one order slaughtered together on one day, numbered by
-- SEQUENCIA. The lot may name its own cattle owner, who then prevails over the order's.
CREATE TABLE navro_pec.lote_abate (
    id_lote_abate           numeric(10) PRIMARY KEY,
    sequencia               numeric(5) NOT NULL,
    data                    date NOT NULL,
    id_ordem_compra_gado    numeric(10) NOT NULL REFERENCES navro_pec.ordem_compra_gado,
    id_destino_abate        numeric(10) REFERENCES navro_pec.destino_abate,
    id_entidade_pecuarista  numeric(10) REFERENCES navro_ven.entidade
);
CREATE INDEX lote_abate_data ON navro_pec.lote_abate (data, sequencia);
CREATE INDEX lote_abate_ordem ON navro_pec.lote_abate (id_ordem_compra_gado);

-- Receptions: one truck arriving with animals of an order.
CREATE TABLE navro_pec.recebimento_gado (
    id_recebimento_gado  numeric(10) PRIMARY KEY,
    id_ordem_compra_gado numeric(10) NOT NULL REFERENCES navro_pec.ordem_compra_gado,
    id_propriedade_rural numeric(10) REFERENCES navro_pec.propriedade_rural,
    data_chegada         timestamp(0) NOT NULL,
    placa_caminhao       varchar(8) CHECK (placa_caminhao <> ''),
    uf_placa             varchar(2) CHECK (uf_placa <> ''),
    nome_motorista       varchar(60) CHECK (nome_motorista <> '')
);
CREATE INDEX recebimento_gado_ordem ON navro_pec.recebimento_gado (id_ordem_compra_gado);

-- Items of a reception: the head count of each kind of cattle on the truck.
CREATE TABLE navro_pec.item_recebimento_gado (
    id_item_recebimento_gado numeric(10) PRIMARY KEY,
    id_recebimento_gado      numeric(10) NOT NULL REFERENCES navro_pec.recebimento_gado,
    id_especie_gado          numeric(10) NOT NULL REFERENCES navro_pec.especie_gado,
    quantidade               numeric(5) NOT NULL CHECK (quantidade >= 0)
);
CREATE INDEX item_recebimento_gado_recebimento
    ON navro_pec.item_recebimento_gado (id_recebimento_gado);

-- Pen records: animals of a reception item placed in a pen (curral) for a lot. Situation
-- C = confirmed at the pen; P = pending (truck still being unloaded); E = reversed (estornado).
-- Only confirmed records count. The rejected, emergency and dead animals are counted apart from
-- the normal quantity; a count nobody filled in stays NULL.
CREATE TABLE navro_pec.lote_abate_curral (
    id_lote_abate_curral     numeric(10) PRIMARY KEY,
    id_lote_abate            numeric(10) NOT NULL REFERENCES navro_pec.lote_abate,
    id_item_recebimento_gado numeric(10) NOT NULL REFERENCES navro_pec.item_recebimento_gado,
    curral                   numeric(4) NOT NULL,
    situacao                 varchar(1) NOT NULL CHECK (situacao IN ('C', 'P', 'E')),
    quantidade               numeric(5) CHECK (quantidade >= 0),
    quantidade_rejeitado     numeric(5) CHECK (quantidade_rejeitado >= 0),
    quantidade_emergencia    numeric(5) CHECK (quantidade_emergencia >= 0),
    quantidade_morto         numeric(5) CHECK (quantidade_morto >= 0)
);
CREATE INDEX lote_abate_curral_lote ON navro_pec.lote_abate_curral (id_lote_abate);
CREATE INDEX lote_abate_curral_item ON navro_pec.lote_abate_curral (id_item_recebimento_gado);

-- Animal transit permits (GTA) of a reception: number and series, head counts per age band
-- (faixa1 to faixa5) and sex, the lot the permit was assigned to, and its disqualification.
-- The reason of a disqualified permit is kept as typed: it need not be a registered reason.
CREATE TABLE navro_pec.gta (
    id_gta                  numeric(10) PRIMARY KEY,
    id_recebimento_gado     numeric(10) NOT NULL REFERENCES navro_pec.recebimento_gado,
    id_lote_abate           numeric(10) REFERENCES navro_pec.lote_abate,
    numero_gta              numeric(9) NOT NULL,
    serie                   varchar(3) CHECK (serie <> ''),
    uf_emissao              varchar(2) CHECK (uf_emissao <> ''),
    desclassificado         numeric(1) NOT NULL DEFAULT 0 CHECK (desclassificado IN (0, 1)),
    motivo_desclassificacao varchar(10) CHECK (motivo_desclassificacao <> ''),
    faixa1_m numeric(5), faixa2_m numeric(5), faixa3_m numeric(5), faixa4_m numeric(5),
    faixa5_m numeric(5),
    faixa1_f numeric(5), faixa2_f numeric(5), faixa3_f numeric(5), faixa4_f numeric(5),
    faixa5_f numeric(5)
);
CREATE INDEX gta_recebimento ON navro_pec.gta (id_recebimento_gado);
CREATE INDEX gta_lote ON navro_pec.gta (id_lote_abate);

-- Individual animal records (DIA), one per identified animal of a permit, in the lot where the
-- animal is slaughtered. SEXO: M, F, or I when the identification could not tell.
CREATE TABLE navro_pec.dia (
    id_dia                  numeric(10) PRIMARY KEY,
    id_gta                  numeric(10) NOT NULL REFERENCES navro_pec.gta,
    id_lote_abate           numeric(10) REFERENCES navro_pec.lote_abate,
    numero_brinco           varchar(15) CHECK (numero_brinco <> ''),
    sexo                    varchar(1) CHECK (sexo <> ''),
    desclassificado         numeric(1) NOT NULL DEFAULT 0 CHECK (desclassificado IN (0, 1)),
    motivo_desclassificacao varchar(10) CHECK (motivo_desclassificacao <> '')
);
CREATE INDEX dia_gta ON navro_pec.dia (id_gta);
CREATE INDEX dia_lote ON navro_pec.dia (id_lote_abate);

-- Anomaly histories: each anomaly found on an animal or a permit, with its reason and, when the
-- anomaly moved it, the destination it goes to from then on.
CREATE TABLE navro_pec.historico_anomalia_dia (
    id_historico_anomalia_dia numeric(10) PRIMARY KEY,
    id_dia                    numeric(10) NOT NULL REFERENCES navro_pec.dia,
    data_hora                 timestamp(0) NOT NULL,
    motivo_desclassificacao   varchar(10) CHECK (motivo_desclassificacao <> '')
                              REFERENCES navro_pec.motivo_desclassificacao (sigla),
    id_destino_abate          numeric(10) REFERENCES navro_pec.destino_abate
);
CREATE INDEX historico_anomalia_dia_dia ON navro_pec.historico_anomalia_dia (id_dia);

CREATE TABLE navro_pec.historico_anomalia_gta (
    id_historico_anomalia_gta numeric(10) PRIMARY KEY,
    id_gta                    numeric(10) NOT NULL REFERENCES navro_pec.gta,
    data_hora                 timestamp(0) NOT NULL,
    motivo_desclassificacao   varchar(10) CHECK (motivo_desclassificacao <> '')
                              REFERENCES navro_pec.motivo_desclassificacao (sigla),
    id_destino_abate          numeric(10) REFERENCES navro_pec.destino_abate
);
CREATE INDEX historico_anomalia_gta_gta ON navro_pec.historico_anomalia_gta (id_gta);

-- Sanitary slaughters: animals of a lot slaughtered apart for a sanitary reason.
CREATE TABLE navro_pec.abate_sanitario (
    id_abate_sanitario        numeric(10) PRIMARY KEY,
    id_lote_abate             numeric(10) NOT NULL REFERENCES navro_pec.lote_abate,
    id_motivo_abate_sanitario numeric(10) NOT NULL REFERENCES navro_pec.motivo_abate_sanitario,
    data_hora                 timestamp(0) NOT NULL
);
CREATE INDEX abate_sanitario_lote ON navro_pec.abate_sanitario (id_lote_abate);

-- Slaughter records: one per carcass, with the destination the pen sent it to (NULL: the lot's).
CREATE TABLE navro_pec.registro_abate (
    id_registro_abate  numeric(10) PRIMARY KEY,
    id_lote_abate      numeric(10) NOT NULL REFERENCES navro_pec.lote_abate,
    id_dia             numeric(10) REFERENCES navro_pec.dia,
    sequencial_abate   numeric(6) NOT NULL,
    procedencia_curral numeric(10) REFERENCES navro_pec.destino_abate,
    data_hora          timestamp(0) NOT NULL
);
CREATE INDEX registro_abate_lote ON navro_pec.registro_abate (id_lote_abate);

RESET ROLE;

GRANT SELECT ON ALL TABLES IN SCHEMA navro_pec, navro_pcp, navro_ven, navro_fin TO navro_user;
