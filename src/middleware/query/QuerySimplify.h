#pragma once
// The transforming operations of the query tree: the simplification
// pipeline (negations moved down, operator chains sorted by field, common
// factors taken out, absorbed and constant operands dropped, comparisons on
// one field folded into "RANGE" and "CHOICE" conditions, negations moved up)
// and the distribution of a conjunction into one condition per field.
//
// An operation that may replace the node it works on takes the node's link
// (or the node itself) and leaves or returns its replacement; the nodes it
// drops are freed.
#include "middleware/query/QueryTree.h"

#include <memory>
#include <vector>

std::unique_ptr<PSQuery> Simplify(std::unique_ptr<PSQuery> root);

// --- the steps ---------------------------------------------------------------------
// De Morgan below every negation, double negations removed.
std::unique_ptr<PSQuery> PushNegationsDown(std::unique_ptr<PSQuery> node);
// A chain of op below a node of op rebuilt with its operands in field order.
void SortOperands(PSQuery& node, const CString& op);
// (x op1 a) op2 (x op1 b) becomes x op1 (a op2 b).
bool FactorOut(std::unique_ptr<PSQuery>& link);
// A op A becomes A; T op' (T op x) becomes T.
bool Absorb(std::unique_ptr<PSQuery>& link);
// Tautologies under "UND" and contradictions under "ODER" are dropped.
bool DropConstants(std::unique_ptr<PSQuery>& link);
// "ODER" over non-relational comparisons on one field becomes a "CHOICE".
std::unique_ptr<PSQuery> MergeChoice(std::unique_ptr<PSQuery> node, const CString& field);
// Relational bounds on one field (and "UND" over them) become a "RANGE".
std::unique_ptr<PSQuery> MergeRange(std::unique_ptr<PSQuery> node, const CString& field);
// Negations over both operands become one negation above them; operands on
// one field fold into one comparison.
std::unique_ptr<PSQuery> PullNegationsUp(std::unique_ptr<PSQuery> node);

// --- the tests they use ---------------------------------------------------------------
// Mode 1: a contradiction under "UND"; mode 0: a tautology under "ODER".
bool IsConstant(const PSQuery& node, int mode);
// Whether the subtree combines comparisons on one field, and which. Mode 1:
// relational "=", ">=", "<=" under "UND"; mode 2: non-relational under
// "ODER"; mode 3: non-relational under any operator.
bool GetCommonField(const PSQuery& node, CString& field, int mode);
// Narrows lower and upper by the subtree's comparisons; false when they cross.
bool GetBounds(const PSQuery& node, CString& lower, CString& upper);
// The operands of the chain of op below node, sorted by field; empty when
// the chain holds something that cannot be sorted.
void CollectOperands(const PSQuery& node, const CString& op, std::vector<const PSQuery*>& list);

// One entry per field, sorted descending by field name, the conditions on no
// field joined into one unfielded entry at the end. With asText every
// condition goes into the unfielded entry.
void CollectByField(const PSQuery& node, std::vector<std::unique_ptr<PSQuery>>& list, bool asText);
