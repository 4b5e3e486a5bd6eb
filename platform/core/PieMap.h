#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

// What a pie chart drew, in surface pixels, so that a pointer can be matched to a slice: the
// box of the ellipse and every slice in drawing order. A later slice and every label lie
// over the slices before them.
struct PieMap {
  // The most gathered sections a slice keeps (its tooltip shows no more): the largest.
  static constexpr int kMembersKept = 25;

  // A section gathered into the "その他" slice.
  struct Member {
    QString Text;
    QString Key;
    double Size = 0;
    double Share = 0;  // of the total of all sections, a fraction of 1
  };
  struct Slice {
    QString Text;
    QString Key;  // empty for "その他"
    double Size = 0;
    double Share = 0;
    // Drawn as the whole ellipse (the only slice, or one that with its overlap spans the
    // turn); the angles and rim points are then unused.
    bool Whole = false;
    // Too thin for its rim points to tell its sides apart: not drawn, only its label is.
    bool Hidden = false;
    // Radians; growing angles turn clockwise on screen.
    double StartAngle = 0;
    double EndAngle = 0;
    // The rim points the wedge's radials run through, as handed to the wedge drawing call.
    QPoint Start;
    QPoint End;
    // The framed label box, its frame included.
    QRect Label;
    QString Bytes;  // the exact byte count's text; empty: written from Size
    QString Note;   // why the folder is marked (could not be read, ...)
    // For "その他": the largest kMembersKept of the gathered sections, largest first (equal
    // sizes in gathering order), and how many were gathered in all.
    std::vector<Member> Members;
    std::vector<QString> MemberBytes;  // the members' exact byte count texts, when known
    int MemberCount = 0;
  };

  // Two opposite corners of the ellipse's box, as handed to the drawing calls.
  QPoint Corner1;
  QPoint Corner2;
  QPoint Centre;
  QPoint HalfAxes;
  std::vector<Slice> Slices;
  // Why the folder the chart breaks down is marked ("incomplete: ..."), or empty.
  QString Note;
};
