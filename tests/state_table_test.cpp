// The particle table's rows: whole, whatever a particle holds.
#include "animation_fixture.h"
#include "state_table.h"

#include <string>

// Gives the first particle a 600-character state and the numbers that take the most characters to
// print, then cuts the table's second line out and compares it with the full expected text. The
// start of the next line shows that the row was ended.
TEST_F(Animation, ARowLongerThanAnyLifeCycleIsWrittenWhole)
{
    const std::string name(600, 'e');
    Cparticule& p = *tabEau[0];
    p.etat = name;
    // Written as a subtraction because 2147483648 does not fit an int.
    p.compteur = -2147483647 - 1;
    p.x = p.y = p.vx = p.vy = p.ax = p.ay = -2.2250738585072014e-308;
    p.rouge = p.vert = p.bleu = p.epaisseur = -2147483647 - 1;
    const std::string table = replay::StateTable();
    const std::size_t start = table.find('\n') + 1;
    const std::string row = table.substr(start, table.find('\n', start) - start);
    const std::string real = ",-2.2250738585072014e-308";
    const std::string least = ",-2147483648";
    EXPECT_EQ(row,
              "tabEau,0," + name + least + real + real + real + real + real + real + least + least + least + least);
    EXPECT_EQ(table.substr(table.find('\n', start) + 1, 9), "tabEau,1,");
}
