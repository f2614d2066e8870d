select 1 from dual;
update t set a = 'x;y' where b = q'[;]'
/
-- c
rem r
begin
  null;
end;
/
commit;
exit
