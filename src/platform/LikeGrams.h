#pragma once
// The pairs of adjacent characters that name the candidates of a contains-search through a pair table
// kept by its writers (pairs holding a blank left out), for the server's LIKE.
#include <QString>
#include <QStringList>

// The pairs of adjacent characters that every text LIKE the pattern holds (the server's LIKE, whose
// wildcards are '%' and '_' and whose escape is '\'): those of each run of plain characters, pairs
// with a blank left out (the tables keep none), each once, at most a few spread over the pattern.
// Empty when the pattern has no such pair (a one-character text): the search then reads as before.
QStringList LikeGrams(const QString& pattern);
