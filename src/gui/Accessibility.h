#pragma once
// What a screen reader hears. On Linux Qt names a drop-down by its current item
// (leaving its name to a label beside it): the four outputs' "Temp. steruje" all
// spoke as "Brak". Ours speak the name the layout gave them, as every other
// widget does, with the chosen item as their value.
namespace kx5 {

// Once for the program, before its first widget is made (CreateWidget sees to it): Qt keeps the
// interface it made for a widget first.
void InstallAccessibleNames();

}  // namespace kx5
