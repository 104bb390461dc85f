-- Routines of the server packages and the SQLite functions that implement them.

CREATE TABLE IF NOT EXISTS "ORA$ROUTINES" (
  OWNER           TEXT NOT NULL,
  PACKAGE         TEXT,
  NAME            TEXT NOT NULL,
  KIND            TEXT NOT NULL CHECK (KIND IN ('FUNCTION', 'PROCEDURE')),
  RETURN_TYPE     TEXT CHECK (RETURN_TYPE IN ('NUMBER', 'VARCHAR2', 'DATE', 'BLOB')),
  IMPLEMENTATION  TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS "ORA$ROLES" (
  NAME             TEXT NOT NULL PRIMARY KEY,
  PASSWORD_SHA256  TEXT NOT NULL
);

DELETE FROM "ORA$ROUTINES" WHERE OWNER IN ('KADRO', 'KADRO_FIS', 'KADRO_FIN');

INSERT INTO "ORA$ROUTINES" (OWNER, PACKAGE, NAME, KIND, RETURN_TYPE, IMPLEMENTATION) VALUES
  ('KADRO',     'PKG_KADRO',                   'GET_EMPRESA',          'FUNCTION',  'NUMBER',   'kadro_srv_get_empresa'),
  ('KADRO',     'PKG_KADRO',                   'SET_EMPRESA',          'PROCEDURE', NULL,       'kadro_srv_set_empresa'),
  ('KADRO',     NULL,                          'SET_NLS_PARAMETERS',   'PROCEDURE', NULL,       'kadro_srv_set_nls_parameters'),
  ('KADRO',     NULL,                          'PERMISSAO_EMPRESA',    'FUNCTION',  'NUMBER',   'kadro_srv_permissao_empresa'),
  ('KADRO',     'PKG_ERRO',                    'MENSAGEM_ERRO',        'FUNCTION',  'VARCHAR2', 'kadro_srv_mensagem_erro'),
  ('KADRO_FIS', 'PKG_INCONSISTENCIA_CONTABIL', 'GRAVA_INCONSISTENCIA', 'PROCEDURE', NULL,       'kadro_srv_grava_inconsistencia'),
  ('KADRO_FIS', 'PKG_INCONSISTENCIA_CONTABIL', 'ZERA_INCONSISTENCIA',  'PROCEDURE', NULL,       'kadro_srv_zera_inconsistencia'),
  ('KADRO_FIS', 'PKG_CONTABILIZACAO',          'CONTABILIZA',          'PROCEDURE', NULL,       'kadro_srv_contabiliza'),
  ('KADRO_FIN', 'PKG_TITULO_RECEBER',          'VALOR_ABERTO',         'FUNCTION',  'NUMBER',
   -- A body written in SQL ($1, $2: the arguments) joins the calling statement's plan: the
   -- settlement statements call it once per title, where a function of its own would prepare a
   -- statement on every call. In cents, so that the balance is exact to the cent; payments count
   -- up to the day of the date, whatever its time.
   '(SELECT (round("VA$T".VALOR * 100)'
   || ' - (SELECT total(round("VA$B".VALOR_BAIXA * 100)) FROM "KADRO_FIN.BAIXA_TITULO_RECEBER" AS "VA$B"'
   || ' WHERE "VA$B".SEQUENCIAL_TITULO_RECEBER = "VA$T".SEQUENCIAL_TITULO_RECEBER'
   || ' AND substr("VA$B".DATA_BAIXA, 1, 10) <= date($2))) / 100.0'
   || ' FROM "KADRO_FIN.TITULO_RECEBER" AS "VA$T"'
   || ' WHERE "VA$T".SEQUENCIAL_TITULO_RECEBER = $1 AND $2 IS NOT NULL)');
