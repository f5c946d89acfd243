select /*PRG#8422*/ *
  from (select l.id_linha_producao as "ID_LINHA_PRODUCAO",
               l.codigo_empresa as "CODIGO_EMPRESA",
               nullif(l.descricao, '') as "DESCRICAO",
               case
                 when l.codigo_empresa = pkg_navro.get_empresa() then 1
                 else 2
               end as "CAMPO_ORDEM"
          from navro_pcp.linha_producao l
          join navro_fis.empresa e on e.codigo_empresa = l.codigo_empresa
         where l.ativa = 1
           and navro.permissao_empresa(e.codigo_empresa) = 1
           and l.tipo_processo = 'M') linhas
 order by "CAMPO_ORDEM", "DESCRICAO"
