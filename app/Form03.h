// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AccessibleWindow.h"

#include <array>

class QLabel;

// The help window: eight paragraphs on how to use the program.
class Form03 : public AccessibleWindow {
    Q_OBJECT
public:
    Form03();

    void Load() override;

    static QString Caption();
    // The last paragraph invites questions and ends in the contact address.
    static QString ContactParagraph();

    struct Paragraph {
        int Label;
        int Top, Height;  // twips; every paragraph is 8892 wide at left 0
        const char* Text; // nullptr: the contact paragraph
    };
    // From top to bottom; neighbours overlap by 12 twips.
    // clang-format off
    static constexpr std::array<Paragraph, 8> Paragraphs{{
    // LabelN  top   height  text
    {1, 0, 612, "  Για να ξεκινήσεις διάλεξε από τη λίστα κάποια μορφή εξάσκησης και στην συνέχεια πάτησε το πλήκτρο Εύρεση ."},
    {2, 600, 612, "    Στον περιοδικό πίνακα μπορείς περνώντας το ποντίκι πάνω από το σύμβολο των στοιχείων να διαβάζεις την ονομασία τους . "},
    {3, 1200, 852, "  Αν επίλέξεις τις ερωτήσεις πολλαπλής επιλογής θα σου υποβληθούν ερωτήσεις για 35 στοιχεία με κάποια συγκεκριμένη σειρά .Πρέπει να τσεκάρεις την σωστή απάντηση και στη συνέχεια να πατήσεις το πλήκτρο έλεγχος ."},
    {4, 2040, 1212, "  Αν επίλέξεις την γραφή των συμβόλων των στοιχείων Θα σου υποβληθούν ερωτήσεις για 35 στοιχεία με κάποια συγκεκριμένη σειρά. Πρέπει να γράφεις στο λευκό ορθογώνιο το σύμβολο του στοιχείου και στη συνέχεια να πατήσεις το πλήκτρο έλεγχος ."},
    {5, 3240, 1212, "  Αν η απάντηση σου είναι σωστή κερδίζεις έναν πόντο και αυτόματα το πρόγραμμα πηγαίνει στην επόμενη ερώτηση.Στο τέλος το πρόγραμμα σε ειδοποιεί για το ποσοστό επιτυχίας σου  .Αν η απάντηση σου είναι λάθος παίρνεις έναν αρνητικό πόντο και ξαναπροσπαθείς στην ίδια ερώτηση μέχρι να απαντήσεις σωστά "},
    {8, 4440, 372, "  Αν επίλέξεις κάποιο Test Θα σου υποβληθούν 15 ερωτήσεις με τυχαία σειρά"},
    {6, 4800, 852, " Στις ερωτήσεις έχουν συμπεριληφθεί μόνο τα 35 πιο συνηθισμένα στοιχεία: N,C,Al,Ag,Ca,Ba,Br,S,I,K,Sn,Mn,Mg,Pb,Na,Ni,O,Si,Fe,Hg,H,F,P,Cu,Cl,Cr,Zn ,He,Li,Ne,Ar,As,Xe,U,Au,Pt,"},
        {7, 5640, 840, nullptr},
    }};
    // clang-format on

private:
    std::array<QLabel*, 8> labels{}; // labels[n - 1] is LabelN
};
