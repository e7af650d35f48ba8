// Une archive (zip, tar, tar.gz, tar.xz, tar.bz2, 7z) lue entrée par entrée avec libarchive,
// depuis un fichier ou depuis des octets en mémoire : rien n'est jamais écrit sur le disque,
// un nom absolu ou qui remonte par ".." n'est donc qu'un nom. Les noms sont rendus en UTF-8
// quand l'archive dit leur codage (zip marqué UTF-8, tar pax, 7z), tels quels sinon, avec le
// codage dans lequel lire ce qui n'est pas de l'UTF-8 pour les montrer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "caracteres.hpp"

struct archive;

namespace plagiat {

// Un nom de fichier d'archive lisible : .zip, .tar, .tar.gz, .tgz, .tar.xz, .txz, .tar.bz2,
// .tbz2, .7z, en majuscules ou en minuscules.
bool estConteneur(std::string_view nom);

// Le chemin d'une entrée sans "./", sans "/" doublé ni final (un dossier "a/" devient "a") ;
// rien s'il est absolu (y compris "C:/..." ou "C:..." de Windows) ou remonte par "..", qu'une
// extraction mettrait hors de son dossier.
std::optional<std::string> cheminRelatif(std::string_view nom);

enum class GenreDEntree { Fichier, Dossier, Lien, Autre };

// Une entrée : son chemin dans l'archive, tel qu'elle le donne, et le codage dans lequel lire
// ses octets qui ne sont pas de l'UTF-8 (CP437 dans un zip, qui ne dit ses noms en UTF-8 que par
// un drapeau, Windows-1252 ailleurs) ; ce qu'elle est (un lien symbolique ou physique est un
// Lien ; un tube ou un périphérique, Autre), si son contenu est chiffré, et la taille que
// l'archive annonce pour lui, s'il y en a une.
struct EntreeDeConteneur {
  std::string nom;
  CodageDesNoms codage = CodageDesNoms::Windows1252;
  GenreDEntree genre = GenreDEntree::Autre;
  bool chiffree = false;
  std::optional<std::uint64_t> taille;
};

// Ce qu'a donné la lecture du contenu d'une entrée.
enum class Contenu { Lu, TropGros, Illisible };

class Conteneur {
 public:
  // Le fichier `chemin`, lu à mesure.
  static Conteneur duFichier(const std::string& chemin);
  // Ces octets, qui doivent vivre autant que l'archive.
  static Conteneur enMemoire(std::string_view octets);

  Conteneur(Conteneur&& autre) noexcept;
  Conteneur& operator=(Conteneur&&) = delete;
  Conteneur(const Conteneur&) = delete;
  ~Conteneur();

  // Passer une entrée sans la lire entière, dans une archive compressée d'un bout à l'autre
  // (tar.gz, tar.xz, tar.bz2, 7z), c'est la décompresser : au-delà de `sources` octets
  // décompressés (`archives` pour une entrée nommée comme une archive), lus ou passés, la
  // lecture s'arrête, quelle que soit la taille que l'entrée annonce. Sans limite par défaut ;
  // un zip et un tar sans compression passent une entrée sans la décompresser.
  void limiterLesSauts(std::size_t sources, std::size_t archives);

  // L'entrée suivante dans `e` ; faux à la fin de l'archive, ou sur une erreur que dit
  // erreur().
  bool suivante(EntreeDeConteneur& e);

  // Ajoute à `texte` le contenu de la dernière entrée rendue par suivante(), s'il tient en
  // `limite` octets ; sinon s'arrête, sans aller au bout, et rend TropGros. Illisible : erreur()
  // dit pourquoi (chiffré, corrompu, tronqué).
  Contenu lire(std::string& texte, std::size_t limite);

  // Pourquoi l'archive ou la dernière entrée n'a pu être lue, en français ; "" sinon.
  const std::string& erreur() const { return erreur_; }
  // Vrai quand plus rien ne peut être lu de l'archive : elle n'a pu s'ouvrir, ou une erreur
  // l'a arrêtée.
  bool arretee() const { return arretee_; }

 private:
  explicit Conteneur(::archive* a);
  void echec(bool fatale);
  // Décompresse la fin de l'entrée courante jusqu'à sa limite ; faux si elle la dépasse ou ne
  // se lit pas, et l'archive s'arrête.
  bool passer();

  ::archive* a_;
  std::string erreur_;
  bool arretee_ = false;
  std::size_t limiteDeSources_ = 0;  // 0 : pas de limite
  std::size_t limiteDArchives_ = 0;
  std::size_t limite_ = 0;   // celle de l'entrée courante, 0 si elle se passe sans frais
  std::size_t lus_ = 0;      // les octets décompressés de l'entrée courante
  bool resteALire_ = false;  // l'entrée courante n'est pas lue jusqu'au bout
  std::string nomCourant_;   // pour dire laquelle arrête la lecture
  CodageDesNoms codageCourant_ = CodageDesNoms::Windows1252;
};

}  // namespace plagiat
