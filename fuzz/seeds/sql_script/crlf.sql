REM x
declare n number; begin n := 1; end;
/
select "a;b" /* ; */ from dual; select 2 from dual
