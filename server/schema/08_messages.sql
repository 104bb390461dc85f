-- Texts shown to the user for the server errors the screens run into.

INSERT OR REPLACE INTO "KADRO.MENSAGEM_ERRO" (CODIGO_ORA, MENSAGEM) VALUES
  (1,     'Registro já cadastrado. Verifique os dados informados.'),
  (904,   'Campo inexistente na consulta. Contate o suporte.'),
  (942,   'Tabela ou visão inexistente, ou sem permissão de acesso. Contate o suporte.'),
  (1008,  'Nem todos os parâmetros da consulta foram informados.'),
  (1017,  'Usuário ou senha inválidos.'),
  (1400,  'Campo obrigatório não informado.'),
  (1476,  'Divisão por zero.'),
  (1722,  'Número inválido.'),
  (1830,  'Data inválida: o formato não corresponde ao esperado (dd/mm/aaaa).'),
  (1843,  'Data inválida: mês inexistente.'),
  (1847,  'Data inválida: dia inexistente no mês.'),
  (1858,  'Data inválida: foi informado um texto onde se esperava um número.'),
  (1861,  'Data inválida: o formato não corresponde ao esperado (dd/mm/aaaa).'),
  (1979,  'Senha do papel de acesso ao banco de dados inválida.'),
  (2291,  'Registro relacionado não encontrado.'),
  (2292,  'Registro não pode ser excluído: existem registros dependentes.'),
  (12899, 'Valor maior que o tamanho do campo.'),
  (20001, '%s');
