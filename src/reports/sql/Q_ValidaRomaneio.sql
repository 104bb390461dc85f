SELECT t.sequencial_romaneio
  FROM kadro_ven.romaneio t
 WHERE t.sequencial_romaneio = :sequencial_romaneio
   AND trunc(t.data) BETWEEN :data_inicial AND :data_final
