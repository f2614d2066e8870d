// Named places become ODBC markers without touching the rest of the text.

#include <gtest/gtest.h>

#include "platform/db/odbc/statement_markers.h"

using conferencia::db::odbc::markNamedPlaces;
using conferencia::db::odbc::markNumberedPlaces;

TEST(StatementMarkers, EveryNamedPlaceBecomesAMarkerTheRestStaysAsWritten) {
    const auto m = markNamedPlaces(
        "select ':x' a, \"B:y\" from t -- :comentario\n where c = :Empresa and d between :data_inicial and :DATA_FINAL"
        " and e = :empresa and f = to_date('01/01/2024 10:00', 'DD/MM/YYYY HH24:MI') /* :no */");
    EXPECT_EQ(m.text,
              "select ':x' a, \"B:y\" from t -- :comentario\n where c = ? and d between ? and ?"
              " and e = ? and f = to_date('01/01/2024 10:00', 'DD/MM/YYYY HH24:MI') /* :no */");
    EXPECT_EQ(m.placeNames, (std::vector<std::string>{"empresa", "data_inicial", "data_final", "empresa"}));
}

TEST(StatementMarkers, ABlockKeepsItsAssignments) {
    const auto m = markNamedPlaces("BEGIN x := 1; NORVA.PKG_NORVA.SET_EMPRESA(:empresa); END;");
    EXPECT_EQ(m.text, "BEGIN x := 1; NORVA.PKG_NORVA.SET_EMPRESA(?); END;");
    EXPECT_EQ(m.placeNames, std::vector<std::string>{"empresa"});
}

TEST(StatementMarkers, NumberedPlacesBindTheirNameAtEveryPlace) {
    const auto m = markNumberedPlaces("SELECT ?1 + ?2, '?1', ?1 -- ?2\nFROM T WHERE A = ?10", {"a", "b"});
    EXPECT_EQ(m.text, "SELECT ? + ?, '?1', ? -- ?2\nFROM T WHERE A = ?10");
    EXPECT_EQ(m.placeNames, (std::vector<std::string>{"a", "b", "a"}));
}
