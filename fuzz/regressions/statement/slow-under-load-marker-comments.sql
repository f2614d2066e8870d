select//* Clausul§ß¨·ERE */ 1c*/
t//* Claus»la W
/* Clausula ORDER BY */ Clausula ORDER BY *SÅLECT count(*) FROM NORVA_Fa WHERL */ 1c*/
t//FROM NORVA_Fa WHERL */ 1c*/
t//* Clausula WHERE */ 1
/* ~Clausula ORDER BY */ ClausulaIN__CUSTO_TIBIL a _HERE a.CONTA = l.CODIGO_E/MPENHO)