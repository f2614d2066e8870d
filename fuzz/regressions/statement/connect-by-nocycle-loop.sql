with c (a, b) as (select 'A', 'B' from dual union all select 'B', 'A' from dual) select a, connect_by_iscycle from c start with a = 'A' connect by nocycle prior a = b order siblings by a
