# cmake -DPAGE=FILE -P man_page_coding.cmake
# Puts the coding line first in a man page written as UTF-8, so that man
# hands it to groff through preconv as UTF-8 whatever the reader's locale.
file(READ "${PAGE}" text)
set(coding ".\\\" -*- coding: UTF-8 -*-\n")
string(FIND "${text}" "${coding}" at)
if(NOT at EQUAL 0)
  file(WRITE "${PAGE}" "${coding}${text}")
endif()
