#pragma once
// Whether a search dialog shows its search panel: pgSingle, the grid alone; pgWordSearch,
// the grid with the field list, the operator list and the value box above it.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };
