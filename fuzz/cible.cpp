// Cible libFuzzer : toute la chaîne sur deux textes tirés des octets du fuzzer, la lecture de
// ces octets comme une archive et comme un nom, l'arbre des fonctions des deux textes, leurs sacs
// et le score combiné de leurs paires, et les propriétés qui doivent tenir pour toute entrée.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis.hpp"
#include "caracteres.hpp"
#include "classe/entree/recueil.hpp"
#include "classe/rapport/echappement.hpp"
#include "classe/score/arbre.hpp"
#include "classe/score/canonique.hpp"
#include "classe/score/combinaison.hpp"
#include "classe/score/comparaison.hpp"
#include "classe/score/lexique.hpp"
#include "classe/score/pavage.hpp"
#include "classe/score/pavage_reference.hpp"
#include "classe/score/rarete.hpp"
#include "classe/score/sac.hpp"
#include "classe/score/score_flux.hpp"
#include "classe/score/signaux.hpp"
#include "classe/score/soumission.hpp"
#include "detection.hpp"

using namespace plagiat;

namespace {

void exiger(bool condition) {
  if (!condition) std::abort();
}

// Un texte source s'arrête à son premier NUL, comme à la lecture d'un fichier.
std::string_view texteSource(std::string_view octets) {
  return octets.substr(0, std::min(octets.find('\0'), octets.size()));
}

// Le texte analysé ne contient que les cinq pièces et des sauts de ligne, chacun juste après
// "} " ; la table a une ligne par saut de ligne.
TableDesBlocs analyser(std::string_view source) {
  const std::string normalise = espacer(source);
  exiger(normalise.size() <= 3 * source.size());
  const std::string analyse = parse(normalise);
  const std::vector<Jeton> attendu = jetons(normalise);
  exiger(squelette(source) == attendu);
  // Le même squelette remis par morceaux, coupés selon les octets eux-mêmes.
  Squeletteur parMorceaux;
  for (std::size_t debut = 0; debut < source.size();) {
    const std::size_t coupe = 1 + static_cast<unsigned char>(source[debut]) % 61;
    parMorceaux.ajouter(source.substr(debut, coupe));
    debut += coupe;
  }
  exiger(parMorceaux.terminer() == attendu);
  const SqueletteSitue situe = squeletteSitue(source);
  exiger(situe.jetons == attendu && situe.lignes.size() == attendu.size());
  exiger(std::is_sorted(situe.lignes.begin(), situe.lignes.end()));
  exiger(situe.lignes.empty() || situe.lignes.back() <= 1 + nbLigne(source));
  for (std::size_t i = 0; i < analyse.size();) {
    if (analyse[i] == '\n') {
      exiger(i >= 2 && analyse.compare(i - 2, 2, "} ") == 0);
      ++i;
      continue;
    }
    bool reconnu = false;
    for (const std::string_view piece : {"boucle ", "cond ", "aff ", "{ ", "} "}) {
      if (analyse.compare(i, piece.size(), piece) == 0) {
        i += piece.size();
        reconnu = true;
        break;
      }
    }
    exiger(reconnu);
  }
  TableDesBlocs table = tableau(analyse);
  exiger(table.lignes == static_cast<std::int64_t>(nbLigne(analyse)));
  const TableDesBlocs depuisJetons = tableau(squelette(source));
  exiger(depuisJetons.jetons == table.jetons && depuisJetons.tailles == table.tailles);
  std::int64_t lignes = 0;
  pourChaqueLigne(table, [&](LigneDeBloc l) {
    ++lignes;
    exiger(!l.empty() && l.back() == Jeton::Fermante);
    exiger(std::find(l.begin(), l.end(), Jeton::Ouvrante) != l.end());
    const std::size_t longueur = longueurBloc(l);
    exiger(longueur >= 2 && longueur <= l.size());
  });
  exiger(lignes == table.lignes);
  return table;
}

// Le flux canonique d'un texte (tous ses octets) : chaque symbole vient d'une ligne du texte.
std::vector<std::uint32_t> flux(std::string_view texte) {
  const std::uint64_t lignes =
      1 + static_cast<std::uint64_t>(std::count(texte.begin(), texte.end(), '\n'));
  FluxCanonique f = fluxCanonique(texte);
  exiger(f.lignes.size() == f.codes.size());
  for (std::size_t k = 0; k < f.codes.size(); ++k) {
    exiger(!symboleDuCode(f.codes[k]).empty() && f.lignes[k] >= 1 && f.lignes[k] <= lignes);
  }
  return std::move(f.codes);
}

// Le pavage de deux flux : des tuiles d'au moins longueurMin symboles, sans recouvrement, qui
// couvrent chacune des suites égales ; des couvertures entre 0 et 1.
void verifierPavage(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  const Pavage p = paver(a, indexer(a), b, indexer(b));
  std::vector<bool> prisA(a.size()), prisB(b.size());
  std::size_t totalA = 0;
  for (const Tuile& t : p.tuiles) {
    exiger(t.longueur >= longueurMin && t.debutA + t.longueur <= a.size() &&
           t.debutB + t.longueur <= b.size());
    for (std::size_t k = 0; k < t.longueur; ++k) {
      exiger(a[t.debutA + k] == b[t.debutB + k]);
      exiger(!prisA[t.debutA + k] && !prisB[t.debutB + k]);
      prisA[t.debutA + k] = prisB[t.debutB + k] = true;
    }
    totalA += t.longueur;
  }
  exiger(p.couvertsA == totalA && p.couvertsB == totalA);
  exiger(p.couvertsA <= a.size() && p.couvertsB <= b.size());
  // Les mêmes tuiles, dans le même ordre, que le pavage le plus simple.
  if (!p.borne) {
    const Pavage simple = paverSimplement(a, b);
    exiger(simple.tuiles.size() == p.tuiles.size());
    for (std::size_t t = 0; t < p.tuiles.size(); ++t) {
      exiger(simple.tuiles[t].debutA == p.tuiles[t].debutA &&
             simple.tuiles[t].debutB == p.tuiles[t].debutB &&
             simple.tuiles[t].longueur == p.tuiles[t].longueur);
    }
  }
  // Les mêmes tuiles quand les k-grammes de même empreinte ne sont pas comparés, si les deux
  // flux le permettent.
  std::vector<Soumission> deux(2);
  deux[0].flux = a;
  deux[0].index = indexer(a);
  deux[1].flux = b;
  deux[1].index = indexer(b);
  if (hachagesExacts(deux)) {
    const Pavage exact = paver(a, deux[0].index, b, deux[1].index, true);
    exiger(exact.tuiles.size() == p.tuiles.size() && exact.couvertsA == p.couvertsA &&
           exact.borne == p.borne);
    for (std::size_t t = 0; t < p.tuiles.size(); ++t) {
      exiger(exact.tuiles[t].debutA == p.tuiles[t].debutA &&
             exact.tuiles[t].debutB == p.tuiles[t].debutB &&
             exact.tuiles[t].longueur == p.tuiles[t].longueur);
    }
  }
}

// Des octets quelconques pris pour un nom : chaque sortie en fait de l'UTF-8 valide, la sortie
// texte sur une seule ligne sans contrôle, le CSV sans formule quel que soit le séparateur du
// tableur, la page sans balise.
void verifierEchappements(std::string_view nom) {
  const auto valide = [](std::string_view t) {
    for (std::size_t i = 0; i < t.size();) {
      const std::size_t n = longueurUtf8(t, i);
      if (n == 0) return false;
      i += n;
    }
    return true;
  };
  const std::string texte = texteLisible(nom);
  exiger(valide(texte));
  for (const char c : texte) exiger(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
  const std::string csv = champCsv(nom);
  exiger(valide(csv));
  const std::size_t premier = !csv.empty() && csv[0] == '"' ? 1 : 0;
  exiger(csv.size() <= premier ||
         std::string_view("=+-@\t\r").find(csv[premier]) == std::string_view::npos);
  // Coupé à chaque ",", ";", tabulation ou fin de ligne, guillemets ou non (un tableur réglé
  // sur un autre séparateur), le champ ne commence aucune cellule par une formule ni par un
  // guillemet qui en ouvrirait une ; le guillemet qui le ferme n'est suivi que du séparateur
  // des champs ou de la fin de la ligne.
  const std::size_t fin = csv.size() - (premier == 1 ? 1 : 0);
  for (std::size_t k = 0; k + 1 < fin; ++k) {
    if (std::string_view(",;\t\r\n").find(csv[k]) == std::string_view::npos) continue;
    exiger(std::string_view("=+-@\t\r\"").find(csv[k + 1]) == std::string_view::npos);
  }
  const std::string html = echapperHtml(nom);
  exiger(valide(html) && html.find('<') == std::string::npos);
  std::string json;
  ajouterChaineJson(json, nom);
  exiger(valide(json) && json.find('<') == std::string::npos);
}

// Ces octets pris pour le nom d'un fichier d'archive ou du disque, lu dans chaque codage : de
// l'UTF-8 valide, identique s'il l'était déjà, qu'une seconde lecture ne change plus ; chaque
// octet qui n'était pas de l'UTF-8 y donne un caractère, d'un à trois octets.
bool estUtf8(std::string_view t) {
  for (std::size_t i = 0; i < t.size();) {
    const std::size_t n = longueurUtf8(t, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

void verifierNoms(std::string_view nom) {
  for (const CodageDesNoms codage : {CodageDesNoms::Windows1252, CodageDesNoms::Cp437}) {
    const std::string lu = nomEnUtf8(nom, codage);
    exiger(estUtf8(lu));
    exiger(!estUtf8(nom) || lu == nom);
    exiger(nomEnUtf8(lu, codage) == lu);
    exiger(lu.size() >= nom.size() && lu.size() <= 3 * nom.size());
  }
}

// Le texte b pris pour le modèle de deux soumissions (a, puis a et b en deux fichiers) : ce qui
// est retiré devient des barrières, jamais deux de suite, qu'aucune tuile ne contient ; les
// comptes de symboles se tiennent et les couvertures restent entre 0 et 1.
void verifierModele(std::string_view a, std::string_view b) {
  std::vector<Soumission> fichiersDuModele;
  fichiersDuModele.push_back(preparer("m", {{"m.c", std::string(b)}}));
  const Modele modele = preparerModele(fichiersDuModele);
  Soumission x = preparer("x", {{"a.c", std::string(a)}});
  Soumission y = preparer("y", {{"a.c", std::string(a)}, {"b.c", std::string(b)}});
  for (Soumission* s : {&x, &y}) {
    const std::size_t lus = s->index.symboles;
    exclureModele(*s, modele);
    exiger(s->symbolesLus == lus && s->index.symboles + s->retires == lus);
    exiger(s->origines.size() == s->flux.size());
    for (std::size_t k = 1; k < s->flux.size(); ++k) {
      exiger(!(s->flux[k] == barriere && s->flux[k - 1] == barriere));
    }
  }
  const ScoreFlux score = scorerFlux(x, y);
  exiger(score.couvertureA >= 0 && score.couvertureA <= 1 && score.couvertureB >= 0 &&
         score.couvertureB <= 1);
  for (const Tuile& t : score.tuiles) {
    for (std::size_t k = 0; k < t.longueur; ++k) {
      exiger(x.flux[t.debutA + k] != barriere && y.flux[t.debutB + k] != barriere);
    }
  }
}

// Des octets quelconques pris pour l'archive d'un étudiant : ses sources tiennent dans la
// limite, aucune n'a de nom vide, absolu ou qui remonte, et une soumission écartée n'en garde
// aucune.
void verifierArchive(std::string_view octets) {
  constexpr std::size_t limite = 1 << 16;
  Recueil r("fuzz", limite);
  Conteneur a = Conteneur::enMemoire(octets);
  r.conteneur(a, "", 1, "fuzz.zip");
  const SoumissionLue l = std::move(r).terminer();
  exiger(l.ecartee.empty() != l.fichiers.empty());
  std::size_t total = 0;
  for (const auto& [nom, texte] : l.fichiers) {
    exiger(!nom.empty() && !texte.empty() && cheminRelatif(nom) == nom && estUtf8(nom));
    total += texte.size();
  }
  // Deux fichiers n'ont jamais le même nom.
  for (std::size_t k = 1; k < l.fichiers.size(); ++k) {
    exiger(l.fichiers[k - 1].first < l.fichiers[k].first);
  }
  for (const MisDeCote& m : l.misDeCote) exiger(estUtf8(m.fichier));
  exiger(total <= limite);
}

// Les deux textes (tous leurs octets) pris pour les fichiers d'une soumission : chaque fonction
// est dans son fichier, entre sa première et sa dernière ligne, dans l'ordre de leurs débuts ;
// son arbre est un préordre dont la racine seule est une Fonction ; ses relevés sont des
// morceaux de son texte, de ses lignes. Un analyseur resservi donne les mêmes arbres.
void verifierArbres(std::string_view a, std::string_view b) {
  const std::vector<std::string_view> textes = {a, b};
  AnalyseurC analyseur;
  const ArbresDesFonctions arbres = analyseur.analyser(textes);
  exiger(arbres.ignores.size() == 2 && arbres.ignores[0] <= a.size() &&
         arbres.ignores[1] <= b.size());
  const Fonction* precedente = nullptr;
  for (const Fonction& f : arbres.fonctions) {
    exiger(f.fichier < 2);
    const std::string_view texte = textes[f.fichier];
    const auto lignes =
        1 + static_cast<std::uint64_t>(std::count(texte.begin(), texte.end(), '\n'));
    exiger(1 <= f.premiere && f.premiere <= f.derniere && f.derniere <= lignes);
    exiger(precedente == nullptr || precedente->fichier < f.fichier ||
           (precedente->fichier == f.fichier && precedente->premiere <= f.premiere));
    precedente = &f;
    const std::span<const Noeud> noeuds = arbres.arbre(f);
    exiger(!noeuds.empty() && noeuds[0].nature == Nature::Fonction &&
           noeuds[0].taille == noeuds.size());
    std::vector<std::size_t> fins;
    for (std::size_t i = 0; i < noeuds.size(); ++i) {
      while (!fins.empty() && fins.back() == i) fins.pop_back();
      exiger(noeuds[i].taille >= 1 && (fins.empty() || i + noeuds[i].taille <= fins.back()));
      exiger(i == 0 || noeuds[i].nature != Nature::Fonction);
      fins.push_back(i + noeuds[i].taille);
    }
    for (const Releve& r : arbres.releves(f)) {
      exiger(r.debut + r.longueur <= arbres.textes.size());
      exiger(texte.find(arbres.texte(r)) != std::string_view::npos);
      exiger(f.premiere <= r.ligne && r.ligne <= f.derniere);
    }
  }
  const ArbresDesFonctions encore = analyseur.analyser(textes);
  exiger(encore.fonctions.size() == arbres.fonctions.size() &&
         encore.noeuds.size() == arbres.noeuds.size() && encore.textes == arbres.textes);
  for (std::size_t i = 0; i < encore.noeuds.size(); ++i) {
    exiger(encore.noeuds[i].nature == arbres.noeuds[i].nature &&
           encore.noeuds[i].variante == arbres.noeuds[i].variante &&
           encore.noeuds[i].taille == arbres.noeuds[i].taille &&
           encore.noeuds[i].nom == arbres.noeuds[i].nom);
  }
}

// Les sacs des deux textes, pesés dans la classe d'eux deux, puis de trois (la troisième
// soumission a les deux textes pour fichiers) : des cosinus de 0 à 1, symétriques, et l'un ou
// l'autre texte contre lui-même au moins autant que l'un contre l'autre quand les deux pèsent
// (la masse d'une marque rare au dénominateur laisse un petit sac contre lui-même sous ce
// qu'il vaut contre un plus lourd, jamais au-dessus du plus lourd contre lui-même). Le score
// que combiner donne à chaque paire de ces trois soumissions, de 0 à 1.
void verifierSacs(std::string_view a, std::string_view b) {
  const std::array<Sacs, 3> sacs = {sacsDe({a}), sacsDe({b}), sacsDe({a, b})};
  for (const std::size_t n : {std::size_t{2}, std::size_t{3}}) {
    for (std::size_t sorte = 0; sorte < nombreDeSacs; ++sorte) {
      std::vector<const Sac*> classe;
      for (std::size_t k = 0; k < n; ++k) classe.push_back(&sacs[k][sorte]);
      const FrequencesDeSacs f = frequencesDeSacs(classe);
      std::vector<SacPese> p;
      for (std::size_t k = 0; k < n; ++k) {
        p.push_back(peser(sacs[k][sorte], f, puissanceDeRarete));
      }
      for (std::size_t x = 0; x < n; ++x) {
        for (std::size_t y = 0; y < n; ++y) {
          const double c = cosinus(p[x], p[y]);
          exiger(c >= 0 && c <= 1);
          exiger(c == cosinus(p[y], p[x]));
          if (pese(p[x]) && pese(p[y])) {
            exiger(std::max(cosinus(p[x], p[x]), cosinus(p[y], p[y])) >= c);
          }
        }
      }
    }
  }
  std::vector<Soumission> classe;
  classe.push_back(preparer("a", {{"a.c", std::string(a)}}));
  classe.push_back(preparer("b", {{"b.c", std::string(b)}}));
  classe.push_back(preparer("c", {{"a.c", std::string(a)}, {"b.c", std::string(b)}}));
  for (Soumission& s : classe) remplirSacs(s, {});
  ponderer(classe);
  peserSacs(classe, puissanceDeRarete, classe.size(), 1);
  std::vector<Paire> paires = comparerClasse(classe, 1, [](std::size_t, std::size_t) {});
  combiner(paires);
  for (const Paire& p : paires) exiger(p.score >= 0 && p.score <= 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  if (taille == 0) return 0;
  // Le premier octet dit où couper le reste en deux textes.
  const std::string_view reste(reinterpret_cast<const char*>(donnees + 1), taille - 1);
  const std::size_t coupure = reste.size() * donnees[0] / 255;
  const TableDesBlocs t1 = analyser(texteSource(reste.substr(0, coupure)));
  const TableDesBlocs t2 = analyser(texteSource(reste.substr(coupure)));
  const std::vector<std::uint32_t> a = flux(reste.substr(0, coupure));
  const std::vector<std::uint32_t> b = flux(reste.substr(coupure));
  verifierPavage(a, b);
  verifierPavage(a, a);
  verifierEchappements(reste.substr(0, std::min<std::size_t>(coupure, 256)));
  verifierNoms(reste.substr(0, std::min<std::size_t>(coupure, 256)));
  verifierModele(reste.substr(0, coupure), reste.substr(coupure));
  verifierArchive(reste);
  verifierArbres(reste.substr(0, coupure), reste.substr(coupure));
  verifierSacs(reste.substr(0, coupure), reste.substr(coupure));

  pourChaqueLigne(t1, [&](LigneDeBloc a) {
    pourChaqueLigne(t2, [&](LigneDeBloc b) {
      const float s = compare(a, b);
      exiger(s >= 0.0f && s <= 1.0f);
      exiger(compare(b, a) == s);
    });
  });
  std::ostringstream sortie;
  stuctDetecte(t1, t2, sortie);
  exiger(static_cast<std::int64_t>(nbLigne(sortie.str())) == t1.lignes * t2.lignes);
  return 0;
}
