# Writes each sample set as zelmap-meshline input (x, y, value) and prints gstat's leave-one-out
# figures with its own fitted model (spherical, exponential or Gaussian), for all data and for
# 16 and 32 neighbours, and of inverse distance on 12. Run by kriging_vs_gstat.sh.
suppressMessages({library(sp); library(gstat)})
data(meuse); data(walker, package="gstat")
sets <- list(
  meuse_zinc = data.frame(x=meuse$x, y=meuse$y, v=meuse$zinc),
  meuse_logzinc = data.frame(x=meuse$x, y=meuse$y, v=log(meuse$zinc)),
  walker_V = data.frame(x=walker$X, y=walker$Y, v=walker$V),
  walker_U = data.frame(x=walker$X, y=walker$Y, v=walker$U))
for (n in names(sets)) {
  d <- sets[[n]]; d <- d[!is.na(d$v),]
  writeLines(paste0('{"dataPoints":[', paste0('[', d$x, ',', d$y, ',', d$v, ']', collapse=','), ']}'), paste0(n, '.json'))
  coordinates(d) <- ~x+y
  ev <- variogram(v~1, d)
  fm <- suppressWarnings(fit.variogram(ev, vgm(c("Sph","Exp","Gau"))))
  for (nmax in c(Inf, 16, 32)) {
    cv <- suppressWarnings(krige.cv(v~1, d, fm, nmax=nmax, verbose=FALSE))
    cat(sprintf("%s n=%d gstat %s nugget=%.4g psill=%.4g range=%.4g nmax=%s rmse=%.6g me=%.6g\n", n, nrow(d), as.character(fm$model[2]), fm$psill[1], fm$psill[2], fm$range[2], nmax, sqrt(mean(cv$residual^2)), mean(-cv$residual)))
  }
  cvi <- krige.cv(v~1, d, nmax=12, set=list(idp=2), verbose=FALSE)
  cat(sprintf("%s gstat idw nmax=12 rmse=%.6g me=%.6g\n", n, sqrt(mean(cvi$residual^2)), mean(-cvi$residual)))
}
