-- KADRO_RH: employees (the drivers of the trips).

CREATE TABLE IF NOT EXISTS "KADRO_RH.FUNCIONARIO" (
  CODIGO_FUNCIONARIO  NUMBER(8)    NOT NULL PRIMARY KEY,
  NOME                VARCHAR2(60) NOT NULL,
  CPF                 VARCHAR2(14),
  CNH                 VARCHAR2(11),
  DATA_ADMISSAO       DATE
);
