# Le paquet Debian : `cpack -G DEB` dans le dossier de construction donne
# plagiat_VERSION_ARCH.deb, les trois outils, leurs pages de manuel et leur complétion sous
# /usr ; ses dépendances sont calculées par dpkg-shlibdeps sur les exécutables.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plagiat)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Les développeurs de plagiat <plagiat@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "détection de plagiat entre sources C d'étudiants")
set(CPACK_PACKAGE_DESCRIPTION
  "plagiat compare la structure de contrôle de deux fichiers C et dit s'ils sont
probablement copiés l'un de l'autre. plagiat-classe compare chaque paire de
soumissions d'une classe (dossiers, archives, exports de plateforme de cours) et
les classe de la plus suspecte à la moins suspecte, en texte, CSV, JSON ou dans
un rapport HTML autonome. plagiat-archive garde les classes des années passées
dans une archive (un fichier SQLite).")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# La complétion s'installe dans le dossier de bash-completion, qui la charge.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
